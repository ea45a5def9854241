#pragma once

#include "ui/tforminheritbase.h"

#include <QList>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// 教师上课时间表(小班): the small-class teachers' standing weekly slots, which enrolment and the
// information desk offer. Nothing stops two slots of one teacher at the same time.
class TformEmployeeTime : public TformInheritBase
{
    Q_OBJECT
public:
    explicit TformEmployeeTime(QWidget *parent = nullptr);

protected:
    QString tableName() const override;
    QString keyField() const override;
    SqlStatement listStatement() const override;
    void showRow(const QSqlRecord &row) override;
    void clearDetail() override;
    void setDetailWritable(bool writable) override;
    Outcome save() override;

    QComboBox *BSLType;
    QLineEdit *edtYG;
    QPushButton *btnYG;
    QComboBox *BETWeek;
    QTimeEdit *BETTime;
    QLineEdit *BETRoom;

private:
    void loadLists() override;
    void btnYGClick();
    std::optional<qint64> selectedType() const;

    QList<qint64> m_types; // BSTNO of each drop-down entry
    qint64 m_teacher = 0;
};
