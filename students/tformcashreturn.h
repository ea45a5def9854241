#pragma once

#include "students/withdrawalops.h"
#include "ui/tforminheritadd.h"

#include <QList>

class GridModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class TformDbMain;

// 学员退课: a student gives back the open lessons of a course; the refund goes onto the student card.
class TformCashReturn : public TformInheritAdd
{
    Q_OBJECT
public:
    // db nullptr: the program's data module.
    explicit TformCashReturn(QWidget *parent = nullptr, TformDbMain *db = nullptr);

    // Lesson list columns.
    enum Column { ColNo, ColTime, ColPrice, ColRefund, ColRefundable };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Button1Click();
    void chooseLine();
    void loadLessons();
    void modeChange();
    // The ticked lessons' keys, as listed.
    QList<qint64> ticked() const;
    WithdrawalOps::Mode mode() const;
    QString amountText() const;
    // Shows the refund of each ticked lesson from the chosen mode (Enter in an amount box).
    void distribute();
    void btnSaveClick();

    TformDbMain *m_db;
    qint64 m_student = 0;
    qint64 m_course = 0;

    QLineEdit *edtKH;
    QPushButton *Button1;
    QLabel *BMLName;
    QTableView *DBGridEh1;
    GridModel *qryLines;
    QTableView *lvTmp;
    QStandardItemModel *m_lessons;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QLineEdit *edtSum;
    QLineEdit *edtAverage;
    QPlainTextEdit *mmoMemo;
};
