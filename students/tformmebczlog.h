#pragma once

#include <QDialog>

class GridModel;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

// 学员卡充值记录: the money movements of one card (or of all) over a period, money out shown negative,
// and what they add up to. Opened from the student list with the card filled in.
class TformMebCZLog : public QDialog
{
    Q_OBJECT
public:
    explicit TformMebCZLog(QWidget *parent = nullptr);

    // Fills in the card box; the list follows when the dialog is shown or searched.
    void setCard(const QString &card);
    // Opens this dialog on the movements of card, as the student list's button does.
    static void openForCard(const QString &card);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void search();

    QGroupBox *GroupBox1;
    QDateEdit *dtBegin;
    QDateEdit *dtEnd;
    QLineEdit *edtCardNo;
    QPushButton *Search;
    QPushButton *Button1;
    QGroupBox *GroupBox2;
    QTableView *DBGrid1;
    GridModel *qryTmp;
    QStatusBar *StatusBar1;
    QLabel *m_count;
    QLabel *m_total;
    bool m_opened = false;
};
