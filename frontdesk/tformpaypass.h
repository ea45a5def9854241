#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a password before a guarded payment kind may be used. The caller sets the label.
class TformPayPass : public QDialog
{
    Q_OBJECT
public:
    explicit TformPayPass(QWidget *parent = nullptr);

    void setPrompt(const QString &text);
    QString password() const;

    // Shows the dialog with label; the typed text, or nothing when the operator cancels.
    static std::optional<QString> ask(QWidget *parent, const QString &label);

private:
    QLabel *lblPass;
    QLineEdit *edtPass;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};
