#pragma once

#include "data/tformdbmain.h"
#include "ui/prompt.h"

#include <QDialog>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>

class FooterGrid;
class GridModel;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;

// The list/edit screen: the detail boxes of one row above a read-only grid of all rows, and the buttons
// to add, edit, delete, cancel and save. The screen is either browsing (add, edit, delete and the grid
// usable; boxes read-only) or editing one row (only cancel and save usable; boxes writable).
//
// A screen supplies its table and key, the boxes inside gbUserFile, its save and the operation that
// deletes a row (setDeletion); the rest has defaults:
//
//   - boxes named after a column of the table (objectName "BCTName") are filled from the current row,
//     emptied for an add, made read-only or writable, and take no longer text than the column's
//     limit (TextLimit::ofColumn) unless the screen gave them a limit of their own;
//   - the rows are "select * from <table> order by <key>".
//
// Open it modally on the stack (TformCardType f(this); f.exec();): it is freed when it closes.
class TformInheritBase : public QDialog
{
    Q_OBJECT
public:
    explicit TformInheritBase(QWidget *parent = nullptr);
    ~TformInheritBase() override;

    enum class EditMode {
        Browse, // add, edit, delete and the grid usable; boxes read-only
        Edit,   // an existing row is edited
        Add,    // a new row is added
    };
    EditMode editMode() const { return m_editMode; }
    bool isEditing() const { return m_editMode != EditMode::Browse; }

    // Reads the rows again. The row with key becomes current; without it (or when it is gone) the row
    // at the same position, or the last one. Throws DbError.
    void requery(const QVariant &key = {});

    // Asked before a screen closes (返回, Esc, the close box) while a row is added or edited.
    static inline const QString DiscardQuestion = QStringLiteral("数据尚未保存，确定要放弃修改吗?");

    // Closing while a row is added or edited asks DiscardQuestion first (default No).
    void reject() override;

protected:
    // The table the screen maintains and its key column (code constants).
    virtual QString tableName() const = 0;
    virtual QString keyField() const = 0;

    // The statement that lists the rows, with its bound values; a screen takes it from its operations.
    virtual SqlStatement listStatement() const;

    // Copies a row into the detail boxes; only called with a row.
    virtual void showRow(const QSqlRecord &row);
    // Empties the detail boxes, or fills a new row's defaults. Also used when there are no rows.
    virtual void clearDetail();
    virtual void setDetailWritable(bool writable);

    // Stores the add or the edit (editMode()). Runs inside one transaction that commits when the
    // result is done and rolls back otherwise; check the boxes first and return the screen's warning when
    // one is missing. Show no message box here: the base shows the refusal after the transaction ends.
    virtual Outcome save() = 0;

    // How a row is deleted, by its key: check (empty: nothing refuses) is asked before the delete
    // question, remove checks once more and deletes in one transaction, since another workstation may
    // have started using the row meanwhile. Their refusals are shown as they come. Declared once by the
    // screen; a screen without remove deletes nothing.
    struct Deletion
    {
        std::function<Outcome(TformDbMain &, const QVariant &key)> check = {};
        std::function<Outcome(TformDbMain &, const QVariant &key)> remove = {};
    };
    void setDeletion(Deletion deletion) { m_deletion = std::move(deletion); }
    // The caption of the delete question.
    virtual QString deleteQuestionCaption() const;
    // The warning shown when the database fails during a delete (its check included); empty: the
    // database's own message.
    virtual QString deleteFailure() const { return {}; }
    // Fills the drop-down lists the detail boxes need; runs once, before the first rows are shown. A
    // database failure here is shown and the screen opens all the same.
    virtual void loadLists() {}
    // Runs once a save was committed, before the rows are read again; key is the saved row's.
    virtual void saved(const QVariant &key) { Q_UNUSED(key); }
    // Runs after a save was committed and the rows were read again, outside any transaction, so a
    // message shown here holds no write lock.
    virtual void afterSave() {}

    // ---- for the screens ----
    TformDbMain &db() const;
    GridModel *model() const { return qryTmp; }
    FooterGrid *footer() const { return m_grid; }
    int currentRow() const;
    // The current row (empty when there are no rows) and its key.
    QSqlRecord currentRecord() const;
    QVariant currentKey() const;
    // The input widgets of the detail area.
    QList<QWidget *> detailBoxes() const;
    // The key of the row being edited; invalid while a row is added (the shape a save operation takes).
    QVariant editedKey() const;
    // Copies the current row into the detail boxes, or empties them when there is none (after the
    // screen read the rows again by itself).
    void showCurrent();

    QGroupBox *gbUserFile;
    QGroupBox *gbUserList;
    QTableView *dgdtmp;
    GridModel *qryTmp;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnCancel;
    QPushButton *btnSave;
    QPushButton *btnPrint;
    QPushButton *btnBack;
    QStatusBar *stbTmp;

    void showEvent(QShowEvent *event) override;

private:
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnCancelClick();
    void btnSaveClick();
    void setEditMode(EditMode mode);
    void updateCounter();
    // Boxes named after a column take no more than that column's operations store.
    void limitDetailBoxes();

    FooterGrid *m_grid;
    QLabel *m_counter;
    EditMode m_editMode = EditMode::Browse;
    Deletion m_deletion;
    bool m_opened = false;
};
