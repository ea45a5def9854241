#pragma once

#include "ui/tforminheritbase.h"

#include <QByteArray>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

// The staff records: personal data, photo, basic salary, teacher grade, employment and the course types
// each one teaches.
class TformEmployeeList : public TformInheritBase
{
    Q_OBJECT
public:
    explicit TformEmployeeList(QWidget *parent = nullptr);

    // How a photo file is chosen; returns the path, or empty when the operator gives up. Replaceable so
    // that the choice can be made without a file dialog.
    void setPhotoChooser(std::function<QString()> chooser) { m_chooser = std::move(chooser); }
    // The JPEG bytes that a save stores; empty when the box holds no photo (it then shows a placeholder).
    const QByteArray &photoBytes() const { return m_photo; }

protected:
    QString tableName() const override;
    QString keyField() const override;
    SqlStatement listStatement() const override;
    void showRow(const QSqlRecord &row) override;
    void clearDetail() override;
    void setDetailWritable(bool writable) override;
    Outcome save() override;
    QString deleteFailure() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadLists() override;
    void BELStayClick();
    void BELNameChange(const QString &name);
    void Image1Click();
    void showPhoto();
    void lockOutDate(bool writable);
    void checkSpecialities(const QList<int> &types);
    QList<int> checkedSpecialities() const;

    QLineEdit *BELCode;
    QLineEdit *BELName;
    QComboBox *BELSex;
    QLineEdit *BELIDCard;
    QDateEdit *BELBirthday;
    QLineEdit *BELAddress;
    QDateEdit *BELInDate;
    QDateEdit *BELOutDate;
    QLineEdit *BELLaborage;
    QLineEdit *BELPhoneCode;
    QLineEdit *BELSpelling;
    QComboBox *BELWTNO;
    QCheckBox *BELStay;
    QCheckBox *BELOffice;
    QPlainTextEdit *BELMemo;
    QLabel *Image1;
    QTreeWidget *lvTmp;

    QByteArray m_photo;
    std::function<QString()> m_chooser;
};
