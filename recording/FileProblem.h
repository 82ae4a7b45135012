// What went wrong with a file, said in one line for messages outside the problem dialog (the
// command line): the file and the reason in the program's words, without the internal source
// line of the error log ("data/a.fwa: The file does not exist.").
#pragma once

#include "shell/ExceptionTools.h"

#include <QString>

QString DescribeFileProblem(const QString& path, const CException& e);
