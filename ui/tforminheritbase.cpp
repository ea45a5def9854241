#include "tforminheritbase.h"

#include "data/textlimit.h"
#include "data/tformdbmain.h"
#include "ui/footergrid.h"
#include "ui/gridlook.h"
#include "ui/maxlength.h"
#include "ui/prompt.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Enter in a detail box must not press a button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TformInheritBase::TformInheritBase(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"formInheritBase"_s);
    setWindowTitle(u"项目资料"_s);

    gbUserFile = new QGroupBox(u"项目资料"_s, this);
    gbUserFile->setObjectName(u"gbUserFile"_s);

    gbUserList = new QGroupBox(u"项目资料列表"_s, this);
    gbUserList->setObjectName(u"gbUserList"_s);
    dgdtmp = new QTableView;
    dgdtmp->setObjectName(u"dgdtmp"_s);
    GridLook::apply(dgdtmp);
    qryTmp = new GridModel(this);
    qryTmp->setObjectName(u"qryTmp"_s);
    m_grid = new FooterGrid(dgdtmp, gbUserList);
    m_grid->setModel(qryTmp);
    auto *listLayout = new QVBoxLayout(gbUserList);
    listLayout->addWidget(m_grid);

    btnAdd = makeButton(this, u"btnAdd"_s, u"新增(&A)"_s);
    btnEdit = makeButton(this, u"btnEdit"_s, u"修改(&M)"_s);
    btnDelete = makeButton(this, u"btnDelete"_s, u"删除(&D)"_s);
    btnCancel = makeButton(this, u"btnCancel"_s, u"取消(&C)"_s);
    btnSave = makeButton(this, u"btnSave"_s, u"保存(&S)"_s);
    btnPrint = makeButton(this, u"btnPrint"_s, u"打印(&P)"_s);
    btnPrint->hide();
    btnBack = makeButton(this, u"btnBack"_s, u"返回(&X)"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete, btnCancel, btnSave, btnPrint, btnBack})
        buttons->addWidget(b);

    stbTmp = new QStatusBar(this);
    stbTmp->setObjectName(u"stbTmp"_s);
    stbTmp->setSizeGripEnabled(false);
    m_counter = new QLabel(stbTmp);
    m_counter->setObjectName(u"stbTmpPanel1"_s);
    m_counter->setMinimumWidth(160);
    stbTmp->addWidget(m_counter);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbUserFile);
    layout->addWidget(gbUserList, 1);
    layout->addLayout(buttons);
    layout->addWidget(stbTmp);
    resize(720, 540);

    connect(btnAdd, &QPushButton::clicked, this, &TformInheritBase::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TformInheritBase::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TformInheritBase::btnDeleteClick);
    connect(btnCancel, &QPushButton::clicked, this, &TformInheritBase::btnCancelClick);
    connect(btnSave, &QPushButton::clicked, this, &TformInheritBase::btnSaveClick);
    connect(btnBack, &QPushButton::clicked, this, &QDialog::reject);

    connect(qryTmp, &QAbstractItemModel::modelReset, this, &TformInheritBase::updateCounter);
    connect(dgdtmp->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        updateCounter();
        if (!isEditing())
            showCurrent();
    });
    // A click on the row that is already current copies it again, too.
    connect(dgdtmp, &QTableView::clicked, this, [this] {
        if (!isEditing())
            showCurrent();
    });
    setEditMode(EditMode::Browse);
    updateCounter();
}

TformInheritBase::~TformInheritBase() = default;

TformDbMain &TformInheritBase::db() const
{
    TformDbMain *db = TformDbMain::instance();
    if (!db)
        throw std::logic_error("no data module");
    return *db;
}

void TformInheritBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_opened)
        return;
    m_opened = true;
    setFixedSize(size().expandedTo(minimumSizeHint()));
    limitDetailBoxes();
    setEditMode(EditMode::Browse);
    Prompt::run(this, [&] { loadLists(); });
    Prompt::run(this, [&] { requery(); });
    showCurrent();
}

SqlStatement TformInheritBase::listStatement() const
{
    requireIdentifier(tableName());
    requireIdentifier(keyField());
    return {u"select * from "_s + tableName() + u" order by "_s + keyField(), {}};
}

void TformInheritBase::requery(const QVariant &key)
{
    const int before = currentRow();
    const SqlStatement list = listStatement();
    qryTmp->load(db(), list.sql, list.params);
    const int count = qryTmp->rowCount();
    int row = key.isValid() ? qryTmp->findRow(keyField(), key) : -1;
    if (row < 0)
        row = std::min(std::max(before, 0), count - 1);
    if (row >= 0)
        dgdtmp->setCurrentIndex(qryTmp->index(row, 0));
    updateCounter();
}

int TformInheritBase::currentRow() const
{
    const QModelIndex current = dgdtmp->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QSqlRecord TformInheritBase::currentRecord() const
{
    const int row = currentRow();
    return row >= 0 && row < qryTmp->rowCount() ? qryTmp->record(row) : QSqlRecord();
}

QVariant TformInheritBase::currentKey() const
{
    return currentRecord().value(keyField());
}

QVariant TformInheritBase::editedKey() const
{
    return m_editMode == EditMode::Edit ? currentKey() : QVariant();
}

void TformInheritBase::updateCounter()
{
    const int count = qryTmp->rowCount();
    const int row = currentRow();
    m_counter->setText(count == 0 ? u"没有记录"_s : u"记录：%1/%2"_s.arg(row + 1).arg(count));
}

void TformInheritBase::showCurrent()
{
    const QSqlRecord row = currentRecord();
    if (row.isEmpty())
        clearDetail();
    else
        showRow(row);
}

void TformInheritBase::setEditMode(EditMode mode)
{
    m_editMode = mode;
    const bool editing = isEditing();
    btnAdd->setEnabled(!editing);
    btnEdit->setEnabled(!editing);
    btnDelete->setEnabled(!editing);
    dgdtmp->setEnabled(!editing);
    btnCancel->setEnabled(editing);
    btnSave->setEnabled(editing);
    setDetailWritable(editing);
}

QList<QWidget *> TformInheritBase::detailBoxes() const
{
    QList<QWidget *> boxes;
    const QList<QWidget *> all = gbUserFile->findChildren<QWidget *>();
    for (QWidget *w : all) {
        // The line edits inside combo boxes and date pickers belong to those.
        if (qobject_cast<QComboBox *>(w->parentWidget()) ||
            qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
            qobject_cast<QTextEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
            qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w))
            boxes.append(w);
    }
    return boxes;
}

void TformInheritBase::showRow(const QSqlRecord &row)
{
    for (QWidget *w : detailBoxes()) {
        const QString field = w->objectName();
        if (field.isEmpty() || row.indexOf(field) < 0)
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setText(fieldText(row, field));
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->setPlainText(fieldText(row, field));
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            t->setPlainText(fieldText(row, field));
        else if (auto *d = qobject_cast<QDateEdit *>(w))
            d->setDate(readDate(row.value(field)));
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            c->setChecked(row.value(field).toInt() != 0);
    }
}

void TformInheritBase::clearDetail()
{
    for (QWidget *w : detailBoxes()) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->clear();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->clear();
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            t->clear();
        else if (auto *c = qobject_cast<QCheckBox *>(w))
            c->setChecked(false);
    }
}

void TformInheritBase::setDetailWritable(bool writable)
{
    for (QWidget *w : detailBoxes()) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(!writable);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->setReadOnly(!writable);
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            t->setReadOnly(!writable);
        else if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            s->setReadOnly(!writable);
        else
            w->setEnabled(writable);
    }
}

void TformInheritBase::limitDetailBoxes()
{
    for (QWidget *w : detailBoxes()) {
        const QString field = w->objectName();
        if (field.isEmpty())
            continue;
        const int limit = TextLimit::ofColumn(field);
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // Boxes for numbers have their own filter; a lower limit of the screen's own stays.
            if (e->maxLength() > limit && !e->validator())
                e->setMaxLength(limit);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            if (!hasMaxLength(p))
                setMaxLength(p, limit);
        }
    }
}

void TformInheritBase::reject()
{
    if (isEditing() && !Prompt::question(this, SystemCaption, DiscardQuestion, false))
        return;
    QDialog::reject();
}

void TformInheritBase::btnAddClick()
{
    setEditMode(EditMode::Add);
    clearDetail();
}

void TformInheritBase::btnEditClick()
{
    // Nothing to edit in an empty list.
    if (qryTmp->rowCount() == 0)
        return;
    setEditMode(EditMode::Edit);
}

void TformInheritBase::btnCancelClick()
{
    setEditMode(EditMode::Browse);
    showCurrent();
}

void TformInheritBase::btnSaveClick()
{
    // A refusal is shown only once the transaction ended, so that no write lock is held while the
    // operator reads it.
    const std::optional<Outcome> result = Prompt::run(this, [&] {
        return db().action([&] {
            Transaction tx(db());
            Outcome r = save();
            if (r.done)
                tx.commit();
            return r;
        });
    });
    if (!result || !result->done)
        return;
    saved(result->key);
    setEditMode(EditMode::Browse);
    Prompt::run(this, [&] { requery(result->key); });
    showCurrent();
    afterSave();
}

QString TformInheritBase::deleteQuestionCaption() const
{
    return SystemCaption;
}

void TformInheritBase::btnDeleteClick()
{
    if (qryTmp->rowCount() == 0 || !m_deletion.remove)
        return;
    const QSqlRecord row = currentRecord();
    if (row.isEmpty())
        return;
    const QVariant key = row.value(keyField());
    // The screen's own warning stands for a failure of the check or the delete, not of the reading after.
    const QString failure = deleteFailure();
    if (m_deletion.check) {
        const std::optional<Outcome> checked = Prompt::run(
            this, [&] { return m_deletion.check(db(), key); }, failure);
        if (!checked) {
            showCurrent();
            return;
        }
        if (!checked->done)
            return;
    }
    if (!Prompt::question(this, deleteQuestionCaption(), u"确定要删除吗?"_s))
        return;
    const std::optional<Outcome> removed = Prompt::run(
        this, [&] { return db().action([&] { return m_deletion.remove(db(), key); }); }, failure);
    if (removed && !removed->done)
        return;
    if (removed)
        Prompt::run(this, [&] { requery(); });
    showCurrent();
}
