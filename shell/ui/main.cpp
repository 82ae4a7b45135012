// The program's entry: a Qt application around the application object.
#include "shell/ui/LoggerUi.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return RunLoggerApplication(application);
}
