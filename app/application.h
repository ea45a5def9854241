#pragma once

#include <QApplication>

// The program's application object. A failure that escapes an event handler is shown in a message box
// and the program carries on, as a desktop program's operators expect.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
