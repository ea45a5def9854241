#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// The command line of a benchmark: "--name value" options it knows, and --help. Read before anything
// is generated, so that a mistyped line or a request for help never starts hours of work.
class BenchArgs
{
public:
    // args: the words after the program's name. usage: the benchmark's usage text, printed to stdout
    // for --help or -h, and to stderr after what is wrong with a line it cannot take: an option it does
    // not know, one without its value, a stray word, a value of a numeric option that is no whole number
    // above 0.
    BenchArgs(const QStringList &args, const QString &usage, const QStringList &known,
              const QStringList &numeric = {});

    // Set when the program is to end at once, with this code: 0 after --help, 2 after a wrong line.
    std::optional<int> exitCode() const { return m_exit; }

    bool has(const QString &name) const { return m_values.contains(name); }
    QString value(const QString &name, const QString &fallback = {}) const
    {
        return m_values.value(name, fallback);
    }
    // A numeric option's value; fallback when it is not given.
    int number(const QString &name, int fallback) const;

private:
    void wrong(const QString &usage, const QString &why);

    QHash<QString, QString> m_values;
    std::optional<int> m_exit;
};
