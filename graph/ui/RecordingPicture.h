// A recording or data file drawn as a picture by the recording view's own drawing code, on no
// screen: sylmo-cli plot writes it into files, the logger's web page sends it as its graph.
#pragma once

#include "recording/LoggerDoc.h"

#include <QSize>
#include <vector>

class QPaintDevice;

// Draws `document` from `from` to `to` with `channels` on white into `device` of `size`.
void DrawRecordingPicture(CLoggerDoc& document, ProgramTime from, ProgramTime to,
                          const std::vector<int>& channels, QPaintDevice& device, QSize size);
