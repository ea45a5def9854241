#include "benchargs.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

BenchArgs::BenchArgs(const QStringList &args, const QString &usage, const QStringList &known,
                     const QStringList &numeric)
{
    if (args.contains(u"--help"_s) || args.contains(u"-h"_s)) {
        QTextStream(stdout) << usage;
        m_exit = 0;
        return;
    }
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!known.contains(a)) {
            wrong(usage, a.startsWith(u'-') ? u"unknown option "_s + a : u"unexpected "_s + a);
            return;
        }
        if (i + 1 == args.size()) {
            wrong(usage, a + u" needs a value"_s);
            return;
        }
        const QString &v = args.at(++i);
        if (numeric.contains(a)) {
            bool ok = false;
            if (v.toInt(&ok) <= 0 || !ok) {
                wrong(usage, a + u" takes a whole number above 0, not "_s + v);
                return;
            }
        }
        m_values.insert(a, v);
    }
}

int BenchArgs::number(const QString &name, int fallback) const
{
    return m_values.contains(name) ? m_values.value(name).toInt() : fallback;
}

void BenchArgs::wrong(const QString &usage, const QString &why)
{
    QTextStream(stderr) << why << "\n" << usage;
    m_exit = 2;
}
