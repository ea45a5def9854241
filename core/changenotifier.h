#pragma once

#include <QObject>
#include <QString>

// Changes of the ledgers made in this program, announced by their owners once committed, so that open
// windows showing them read them again. Other workstations' changes are seen on the next read.
class ChangeNotifier : public QObject
{
    Q_OBJECT
public:
    static ChangeNotifier &instance();

Q_SIGNALS:
    void cardChanged(qint64 student); // a card's balance, with its journal
    void billSettled(const QString &bill);
    void bookingsChanged(qint64 student);
    void stockChanged(qint64 goods);

private:
    ChangeNotifier() = default;
};
