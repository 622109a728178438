/*
 * Passes an image's rows to a sink, here one built from the object rule.
 */
#include "ImageRows.h"

#include "ObjectRuleSink.h"

void DecodedFileRows::Deliver(RowSink& sink, int limitWidth, int limitHeight) const {
    DecodeImageOfKind(kind_, source_, sink, limitWidth, limitHeight);
}

DecodedMask ObjectPixelsOf(const ImageRows& rows, const ObjectRule& rule, int limitWidth,
                           int limitHeight) {
    // The sink needs the limits too, as Deliver may hand over more than them.
    ObjectRuleSink sink(rule, limitWidth, limitHeight);
    rows.Deliver(sink, limitWidth, limitHeight);
    return std::move(sink).Take();
}
