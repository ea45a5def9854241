#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TformDbMain;

// The logged-in operator changes his own password; it counts at once (next login, system lock).
class TformEditPass : public QDialog
{
    Q_OBJECT
public:
    // db: the program's data module when not given.
    explicit TformEditPass(QWidget *parent = nullptr, TformDbMain *db = nullptr);

private:
    void Button1Click();

    TformDbMain *m_db;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QPushButton *Button1;
    QPushButton *Button2;
};
