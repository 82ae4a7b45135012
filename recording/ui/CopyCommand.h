// Edit > Copy...: the copy wizard, then the chosen period of the document as tab-separated text
// on the clipboard, with the progress in the status bar and ESC to cancel.
#pragma once

#include "recording/LoggerDoc.h"

#include <QString>
#include <functional>

class QWidget;

// Runs the command on `doc`. The value entries of the channels in `initiallyChecked` start
// checked. `showStatus` shows a text in the status bar; an empty text stands for the idle
// text. While a long copy runs, the window messages are handled, so that ESC reaches the view
// that sets the document's cancel flag; a cancelled copy leaves the clipboard as it was.
void RunCopyCommand(CLoggerDoc& doc, const bool (&initiallyChecked)[ChannelCount],
                    const std::function<void(const QString&)>& showStatus, QWidget* parent);
