/*
 * Sums memory figures read from /proc, which ties it to Linux. The figure for the whole tree first
 * collects the process ids, then adds up one field of each, so a process that ends in between
 * counts as 0.
 */
#include "process_memory.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <unistd.h>

namespace vardelle::bench {

namespace {

// A "Name: <kB> kB" line of a /proc status-like file, in MiB.
double FieldMiB(const QString &file, const QByteArray &name)
{
    QFile status(file);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The colon in the test keeps Pss from matching longer names such as Pss_Anon; a value of 2048
    // kB comes back as 2.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

QList<int> SelfAndDescendants()
{
    QHash<int, QList<int>> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // The parent's id is the second field after the command, which ends at the last ')'.
        const QByteArray line = stat.readAll();
        // For "42 (x) S 7" the fields start with S and 7.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        children[fields.value(1).toInt()] << pid;
    }
    QList<int> tree {static_cast<int>(getpid())};
    // The list grows while it is walked, which reaches grandchildren too; an index stays valid
    // when appending reallocates.
    for (qsizetype i = 0; i < tree.size(); ++i)
        tree << children.value(tree[i]);
    return tree;
}

} // namespace

double OwnResidentMiB()
{
    return FieldMiB(QStringLiteral("/proc/self/status"), "VmRSS");
}

double TreeProportionalMiB()
{
    double total = 0;
    for (int pid : SelfAndDescendants())
        total += FieldMiB(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss");
    return total;
}

} // namespace vardelle::bench
