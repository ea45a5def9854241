#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class TformDbMain;

// Restores the database from one of the backup files of the backup folder.
class TformDateBak : public QDialog
{
    Q_OBJECT
public:
    // db: the program's data module when not given.
    explicit TformDateBak(QWidget *parent = nullptr, TformDbMain *db = nullptr);

private:
    void fill();
    void Button2Click();

    TformDbMain *m_db;
    QLabel *Label1;
    QListWidget *flbFile;
    QPushButton *Button2;
    QPushButton *Button3;
};
