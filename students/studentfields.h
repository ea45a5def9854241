#pragma once

#include "students/registrationops.h"

#include <QByteArray>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class TformDbMain;

// The student's own details with the photo box, as registration asks for them and the details screen
// shows and edits them: one set of boxes and captions for both.
class StudentFields : public QWidget
{
    Q_OBJECT
public:
    explicit StudentFields(QWidget *parent = nullptr);

    // How a photo file is chosen (a click on the photo box); returns the path, or empty when the operator
    // gives up. Replaceable so that tests need no file dialog.
    void setPhotoChooser(std::function<QString()> chooser) { m_chooser = std::move(chooser); }
    // The photo shown, as stored JPEG bytes; not counted as chosen.
    void setPhoto(const QByteArray &jpeg);
    // The JPEG bytes shown: stored, default or chosen.
    const QByteArray &photo() const { return m_photo; }
    // Whether the operator chose a file since the last setPhoto().
    bool photoChosen() const { return m_chosen; }

    // Shows a stored student; the birthday box ticked only when one is stored.
    void setStudent(const RegistrationOps::Student &student);
    // Writes the boxes (and the photo) into student; the other fields are left as they are.
    void collect(RegistrationOps::Student &student) const;

    QLineEdit *nameBox() const { return BMLName; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Image1Click();

    std::function<QString()> m_chooser;
    QByteArray m_photo;
    bool m_chosen = false;

    QLineEdit *BMLName;
    QLineEdit *BMLSpelling;
    QComboBox *BMLSex;
    QDateEdit *BMLBirthday;
    QCheckBox *chkBirthday;
    QLineEdit *BMLIDCard;
    QLineEdit *BMLPhoneCode;
    QLineEdit *BMLAddress;
    QLineEdit *BMLMemo;
    QComboBox *BMMinZu;
    QLineEdit *BMZhiDao;
    QLineEdit *BMMuDi;
    QLineEdit *BMFQXM;
    QLineEdit *BMFQDW;
    QLineEdit *BMFQDH;
    QLineEdit *BMMQXM;
    QLineEdit *BMMQDW;
    QLineEdit *BMMQDH;
    QLineEdit *BMXXJL;
    QLineEdit *BMYSJL;
    QLineEdit *BMXW;
    QLabel *Image1;
};

// The grades of the drop-down (names, each with its BCTNO), none chosen; a database failure is shown.
void fillGrades(QComboBox *grades, TformDbMain *db);
// The goods and course rates of the chosen grade into their boxes (both emptied without a grade).
void showGradeRates(QComboBox *grades, QLineEdit *goodsRate, QLineEdit *serviceRate, TformDbMain *db);
