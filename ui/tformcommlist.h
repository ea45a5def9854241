#pragma once

#include "data/tformdbmain.h"

#include <QDialog>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace CommList {
class RecordModel;
class RecordFilter;
} // namespace CommList

// How the picker shows a list: its caption, columns and the field that typing narrows.
enum class PickerMode {
    Goods,
    Courses,
    SaleGoods,
    Suppliers,
    Students,
    Employees,
    OfficeStaff,
    SmallClassCourses,
    SmallClassSlots,
    Own, // every column of the list, the request's caption, no narrowing
};

// What a screen asks the record picker to list, e.g.
//   TformCommList::pick(this, {.mode = PickerMode::Employees, .list = EmployeeOps::staffPickList(type)});
// The subsystem that owns the rows writes the list's statement; the picker names no table of its own.
struct PickerRequest
{
    PickerMode mode = PickerMode::Own;
    SqlStatement list = {}; // '?' placeholders with their values
    // Window title of the modes without one of their own (Suppliers, Own).
    QString caption = {};
};

// The record picker: a small modal list of students, staff, goods, suppliers, courses or small-class
// slots, narrowed by typing pinyin initials (or, for goods, a code or a goods type).
class TformCommList : public QDialog
{
    Q_OBJECT
public:
    // Opens a picker for request and waits for the operator. Returns the chosen row with every column
    // of its statement; read it by column name, which QSqlRecord matches without regard to case
    // (rec.value(u"BMLNO"_s), rec.value(u"BGLPriceIn"_s)). Money columns come as the database gives
    // them: read them with Money::fromVariant. Confirming an empty list returns a record with the
    // statement's columns and null values (toInt() 0, toString() empty), so callers that need a row
    // check the key. Returns nullopt on Cancel, when the list cannot be read (the database's message
    // has been shown), or when another picker exists already.
    static std::optional<QSqlRecord> pick(QWidget *parent, const PickerRequest &request);

    // True while a picker exists; no second one is opened meanwhile.
    static bool isOpen();

    // db nullptr: the program's data module.
    explicit TformCommList(QWidget *parent = nullptr, TformDbMain *db = nullptr);
    ~TformCommList() override;

    // Set before the list is loaded (load() or the first show).
    void setRequest(const PickerRequest &request);
    const PickerRequest &request() const { return m_request; }

    // Reads the list (and the goods types in the goods modes, from the lookups). On a database failure the
    // message is shown, the list stays empty and false is returned.
    bool load();

    // The current row of the list as pick() returns it.
    QSqlRecord currentRecord() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Column
    {
        QString title;
        QString field;
        int width = 0; // 0: share the grid's width
    };

    void applyMode();
    void setupColumns();
    void cbbSearchTypeChange();
    void cbbTypeChange();
    void edtPYChange();
    void selectFirstRow();
    QString captionOfMode() const;
    QList<Column> columnsOfMode() const;
    QString spellingFieldOfMode() const;
    bool isGoodsMode() const;

    TformDbMain *m_db;
    PickerRequest m_request;
    bool m_loaded = false;

    QComboBox *cbbSearchType;
    QLineEdit *edtPY;
    QComboBox *cbbType;
    QTableView *dgd;
    QAction *actSelect;
    QPushButton *btnSelect;
    QPushButton *btnBack;

    CommList::RecordModel *m_model;
    CommList::RecordFilter *m_filter;
};
