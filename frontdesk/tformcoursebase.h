#pragma once

#include "ui/tforminheritbase.h"

#include "frontdesk/courseops.h"

#include <QList>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What the public-class and the small-class course screens share: the course boxes, the type
// drop-down, the teacher chosen among the teachers of that type with the grade's commission as the
// default, and the delete rule. Each screen lays the boxes out and stores its own kind of course.
class TformCourseBase : public TformInheritBase
{
    Q_OBJECT
public:
    explicit TformCourseBase(QWidget *parent = nullptr);

protected:
    // 0 public classes, 1 small classes.
    virtual int courseForm() const = 0;
    // The warning shown when the database refuses the deletion.
    QString deleteFailure() const override = 0;

    QString tableName() const override;
    QString keyField() const override;
    SqlStatement listStatement() const override;
    void showRow(const QSqlRecord &row) override;
    void clearDetail() override;
    void setDetailWritable(bool writable) override;

    // The boxes as a course to store.
    CourseOps::CourseForm courseInput() const;
    std::optional<qint64> selectedType() const;
    // A labelled box (and its unit) at row/column of grid.
    void place(QGridLayout *grid, int row, int column, const QString &label, QWidget *box,
               QWidget *unit = nullptr);
    QLabel *unitLabel(const QString &text);
    // True while a row is being copied into the boxes (no recomputing then).
    bool copying() const { return m_copying; }

    QLineEdit *BSLCode;
    QLineEdit *BSLName;
    QComboBox *BSLType;
    QLineEdit *BSLPrice;
    QLineEdit *BSLLong;
    QLineEdit *BSLCount;
    QLineEdit *edtYG;
    QPushButton *Button1;
    QLineEdit *edtDJ;
    QComboBox *RateType;
    QLineEdit *BSLRate;
    QLabel *lblRateUnit;
    QLineEdit *BSLSpelling;
    QLineEdit *BSLMemo;

private:
    void loadLists() override;
    void Button1Click();
    void showTeacher(qint64 employee);

    QList<qint64> m_types; // BSTNO of each drop-down entry
    qint64 m_teacher = 0;
    bool m_copying = false;
};
