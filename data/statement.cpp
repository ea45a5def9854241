#include "statement.h"

#include <QRegularExpression>
#include <stdexcept>

using namespace Qt::StringLiterals;

QString containsPattern(const QString &part)
{
    QString escaped;
    escaped.reserve(part.size() + 2);
    for (const QChar c : part) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

void appendContains(SqlStatement &st, const QString &column, const QString &part, const QString &joiner)
{
    if (part.isEmpty())
        return;
    st.sql += u' ' + joiner + u" lower("_s + column + u") like ? escape '\\'"_s;
    st.params << containsPattern(part.toLower());
}

QString inList(qsizetype count)
{
    QString marks = u" in (?"_s;
    for (qsizetype i = 1; i < count; ++i)
        marks += u", ?"_s;
    return marks + u')';
}

void requireIdentifier(const QString &name)
{
    static const QRegularExpression re(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (!re.match(name).hasMatch())
        throw std::invalid_argument("not an SQL identifier: " + name.toStdString());
}
