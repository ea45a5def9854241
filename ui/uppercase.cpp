/*
 * A validator rewrites typed or pasted text to capitals and always accepts it, so nothing is
 * refused.
 */
#include "uppercase.h"

#include <QLineEdit>
#include <QValidator>

namespace {

class UpperCase : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

void keepUpperCase(QLineEdit *box)
{
    box->setValidator(new UpperCase(box));
}
