#pragma once

#include "ui/tforminheritbase.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// Salary entries: bonuses, allowances and deductions of one employee on one day, listed by period and
// employee name.
class TformSalaryList : public TformInheritBase
{
    Q_OBJECT
public:
    explicit TformSalaryList(QWidget *parent = nullptr);

protected:
    QString tableName() const override;
    QString keyField() const override;
    QString selectSql() const override;
    QVariantList selectParams() const override;
    void showRow(const QSqlRecord &row) override;
    void clearDetail() override;
    void setDetailWritable(bool writable) override;
    Outcome save() override;
    void loadLists() override;

private:
    void btnEELNOClick();
    void btnSearchClick();
    // The list's conditions as the last search took them: a save reads the rows again under them.
    void takeFilter();

    QComboBox *CSLType;
    QLineEdit *CSLCash;
    QLineEdit *CREELName;
    QPushButton *btnEELNO;
    QLineEdit *CSLELNO;
    QDateEdit *CSLDate;
    QLineEdit *CSLMemo;

    QLineEdit *edtELName;
    QDateEdit *dtpDateBegin;
    QDateEdit *dtpDateEnd;
    QPushButton *btnSearch;

    QDate m_first;
    QDate m_last;
    QString m_name;
};
