#pragma once

#include "ui/decimalfilter.h"
#include "ui/tformcommlist.h"
#include "ui/tforminheritbase.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

// The list/edit screen of dated amounts each booked to an employee (salary entries, running expenses):
// a category that may also be typed, an amount in yuan, the employee chosen in the record picker, the
// day and a remark; the list shows a period under the conditions the screen adds, read when "查询(&S)"
// is pressed, and no search runs while a row is edited.
//
// The boxes carry the names of the table's columns, its prefix followed by Type, Cash, ELNO (hidden,
// the employee's number), Date and Memo; the employee's name shows in CREELName, filled from the field
// BELName of a row. A screen sets the grid's columns, supplies the picker's list and saves.
class TformDatedEntries : public TformInheritBase
{
    Q_OBJECT
protected:
    TformDatedEntries(const QString &prefix, const QString &categoryCaption, const QString &employeeCaption,
                      DecimalFilter::Mode amountMode, QWidget *parent);

    // Puts a labelled condition before the dates of the list's filter.
    void addFilter(const QString &label, QWidget *box);
    // The text of the status bar's second panel.
    void setHint(const QString &text);
    // The employees the "…" button offers.
    virtual SqlStatement employeeList() const = 0;
    // Takes the list's conditions from the boxes; a screen with conditions of its own extends it.
    virtual void takeFilter();
    QDate firstDay() const { return m_first; }
    QDate lastDay() const { return m_last; }

    // The boxes' values.
    QString category() const;
    QString amount() const;
    qint64 employee() const; // 0: none picked
    QDate day() const;
    QString memo() const;

    void loadLists() override;
    void showRow(const QSqlRecord &row) override;
    void clearDetail() override;
    void setDetailWritable(bool writable) override;

    QComboBox *typeBox;
    QLineEdit *CREELName;
    QDateEdit *dtpDateBegin;
    QDateEdit *dtpDateEnd;
    QPushButton *btnSearch;

private:
    void btnEELNOClick();
    void btnSearchClick();

    QLineEdit *m_cash;
    QPushButton *btnEELNO;
    QLineEdit *m_employeeNo;
    QDateEdit *m_date;
    QLineEdit *m_memo;
    QHBoxLayout *m_filter;
    int m_filterEnd = 0;
    QDate m_first;
    QDate m_last;
};
