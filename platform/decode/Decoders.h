#pragma once

#include "DecodedMask.h"

class ByteSource;

// One decoder per kind of file; DecodeMaskFile chooses among them.
DecodedMask DecodeBmpMask(const ByteSource& source, const ObjectRule& rule, int limitWidth,
                          int limitHeight);
DecodedMask DecodePngMask(const ByteSource& source, const ObjectRule& rule, int limitWidth,
                          int limitHeight);
DecodedMask DecodeJpegMask(const ByteSource& source, const ObjectRule& rule, int limitWidth,
                           int limitHeight);
DecodedMask DecodeTiffMask(const ByteSource& source, const ObjectRule& rule, int limitWidth,
                           int limitHeight);
