#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TformDbMain;

// The system lock: closes only when the logged-in operator's own password is typed.
class TformSyskey : public QDialog
{
    Q_OBJECT
public:
    explicit TformSyskey(TformDbMain *db, QWidget *parent = nullptr);
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool passwordMatches();

    TformDbMain *m_db;
    QLabel *Label1;
    QLineEdit *Edit1;
    QPushButton *BitBtn1;
};
