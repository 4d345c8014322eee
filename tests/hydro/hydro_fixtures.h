#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace keltora::test {

// The path of a generated hydrostatic fixture. The committed generator writes them all, once
// per test run, into a temporary folder: workbooks by openpyxl, PDFs by Ghostscript's ps2pdf.
// Empty when the generator failed (its errors are on standard error).
// Under Wine a test cannot wait for a Linux program it starts (Wine gives no process to wait for):
// tools/windows/test.sh runs the generator first and names its folder in KELTORA_HYDRO_FIXTURES.
inline QString hydroFixture(const char* name)
{
    static const QString generatedBefore = QDir::fromNativeSeparators(qEnvironmentVariable("KELTORA_HYDRO_FIXTURES"));
    if (!generatedBefore.isEmpty())
        return generatedBefore + u'/' + QString::fromUtf8(name);
    static QTemporaryDir folder;
    static const bool generated = [] {
        QProcess generator;
        generator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        generator.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(KELTORA_TEST_FIXTURES "/hydro/make_hydro_fixtures.py"), folder.path()});
        return folder.isValid() && generator.waitForFinished(120000) && generator.exitStatus() == QProcess::NormalExit
            && generator.exitCode() == 0;
    }();
    return generated ? folder.filePath(QString::fromUtf8(name)) : QString();
}

} // namespace keltora::test
