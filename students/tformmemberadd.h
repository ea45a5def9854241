#pragma once

#include "students/registrationops.h"
#include "ui/tforminheritadd.h"

#include <QByteArray>
#include <QList>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class StudentFields;
class TformDbMain;

// 新增学生卡: registers a student with a card and, on the second page, may enrol the student in one
// small-class course with its weekly slots; previews the timetable after saving an enrolment.
class TformMemberAdd : public TformInheritAdd
{
    Q_OBJECT
public:
    // db nullptr: the program's data module.
    explicit TformMemberAdd(QWidget *parent = nullptr, TformDbMain *db = nullptr);
    ~TformMemberAdd() override;

    // How a photo file is chosen; returns the path, or empty when the operator gives up. Replaceable so
    // that tests need no file dialog.
    void setPhotoChooser(std::function<QString()> chooser);
    // The JPEG bytes a save stores; empty when the box shows the placeholder.
    const QByteArray &photoBytes() const;
    // The slots chosen so far and the lessons they give.
    const QList<RegistrationOps::Slot> &chosenSlots() const { return m_slots; }
    QList<RegistrationOps::Lesson> lessons() const;

protected:
    void showEvent(QShowEvent *event) override;
    QVariantList entered() const override;

private:
    void buildStudentPage();
    void buildCoursePage();
    void BMLCTNOChange();
    void btnNextClick();
    void btnServiceClick();
    void btnTimeClick();
    void btnDelClick();
    void countChange();
    void recomputeAmounts();
    void refreshTimetable();
    void btnSaveClick();
    RegistrationOps::Registration collect() const;

    TformDbMain *m_db;
    bool m_shown = false;
    RegistrationOps::Course m_course;
    QList<RegistrationOps::Slot> m_slots;

    StudentFields *m_student;
    // 学生卡信息
    QLineEdit *BMLCardNO;
    QLineEdit *BMLpassword;
    QLineEdit *BMLpassword2;
    QComboBox *BMLCTNO;
    QLineEdit *BCTGoodsRate;
    QLineEdit *BCTServiceRate;
    QDateEdit *BMLBeginDate;
    // 小班课程报名
    QLineEdit *edtService;
    QPushButton *btnService;
    QLineEdit *edtPrice;
    QLineEdit *edtCount;
    QLineEdit *edtPresent;
    QLineEdit *edtSum;
    QLineEdit *edtAvg;
    QDateEdit *dtpBegin;
    QPlainTextEdit *edtTime;
    QPushButton *btnTime;
    QPushButton *btnDel;
    QComboBox *CMFType;
    QLineEdit *BMLCash;
    QTableView *dgdTime;
    QStandardItemModel *m_timeModel;
    QPushButton *btnNext;
};
