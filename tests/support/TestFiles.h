#pragma once

// Files a test lays down before the code under test meets them.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace zamtest {

// The file made (or emptied) with exactly these bytes. A file that cannot be written fails the test;
// a caller that must stop there wraps the call in ASSERT_NO_FATAL_FAILURE.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

} // namespace zamtest
