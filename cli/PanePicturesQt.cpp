/*
 * Saves one pane's canvas as PNG, turning a failed save into an Exception.
 */
#include "PanePictures.h"

#include "Exceptions.h"
#include "PanePicture.h"

void WritePanePicture(const TCanvas& pane, const std::string& path) {
    if (!SaveCanvasAsPng(pane, path)) throw Exception("Cannot write \"" + path + "\"");
}
