// The installed program: `cmake --install` into a temporary prefix gives the layout the host and
// the command-line tool expect, the desktop files validate, and the Debian package holds the same
// tree with its dependencies. Needs the whole build (keltora, keltora-cli, app, the icons).
#include "support/process_run.h"
#include "support/test_registry.h"

#include "hydro/hydro_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

const QString buildDir = QStringLiteral(KELTORA_BUILD_DIR);
const QString workedExample = QStringLiteral(KELTORA_SOURCE_DIR "/examples/worked-example.klt");

using Run = keltora::test::ProcessRun;

// The target of a symbolic link as written in it.
QString linkText(const QString& path)
{
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return length < 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(length)));
}

// The program run from the temporary folder (so that nothing it leaves lands in the source tree).
Run run(const QString& program, const QStringList& arguments, int timeoutMs = 120'000)
{
    return keltora::test::runProgram(program, arguments, timeoutMs, QDir::tempPath());
}

QString tool(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

// The names in tests/desktop/allowed_libraries.txt: each line's first word.
QSet<QString> allowedLibraries()
{
    QFile file(QStringLiteral(KELTORA_SOURCE_DIR "/tests/desktop/allowed_libraries.txt"));
    QSet<QString> names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString name = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#')))
            names.insert(name);
    }
    return names;
}

// The lines of an ldd listing whose library is not allowed (or was not found at all).
QStringList disallowedLibraries(const QString& listing, const QSet<QString>& allowed)
{
    QStringList refused;
    for (const QString& raw : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        const QString library = QFileInfo(line.section(QLatin1Char(' '), 0, 0)).fileName();
        const QString name = library.left(library.indexOf(QStringLiteral(".so")));
        if (line.contains(QStringLiteral("not found")) || !allowed.contains(name))
            refused.append(line);
    }
    return refused;
}

} // namespace

class InstallTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void layout_data();
    void layout();
    void programsOnThePathAreLinksToTheRealOnes();
    void iconsInTheHicolorSizes();
    void installedCliCalculatesTheSample();
    void installedCliFindsItsAssets();
    void installedCliReadsAPdf();
    void installedHostStarts();
    void desktopEntryValidates();
    void metainfoValidates();
    void surveyFilesHaveTheirOwnType();
    void debianPackage();
    void shippedLibrariesAreAllowed_data();
    void shippedLibrariesAreAllowed();
    void aLibraryOffTheListIsRefused();

private:
    QTemporaryDir m_dir;
    QString m_prefix;
};

void InstallTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_prefix = m_dir.filePath("prefix");
    const QString cmake = tool("cmake");
    QVERIFY2(!cmake.isEmpty(), "cmake is not on the PATH");
    const Run install = run(cmake, {"--install", buildDir, "--prefix", m_prefix});
    QVERIFY2(install.finished && install.exitCode == 0, install.err.constData());
}

void InstallTest::layout_data()
{
    QTest::addColumn<QString>("path");
    for (const char* path : {"lib/keltora/keltora", "lib/keltora/keltora-cli", "lib/keltora/data/app.so",
             "lib/keltora/data/pdf_text.so", "lib/keltora/data/cli_report.so", "lib/keltora/data/cli_library.so",
             "lib/keltora/data/assets/logo/keltora_logo.png.PNG", "lib/keltora/data/assets/legal/eula_en.txt",
             "lib/keltora/data/assets/fonts/Inter-Regular.otf", "lib/keltora/data/assets/pdf_fonts/roboto-regular.ttf",
             "lib/keltora/data/assets/models/bulk-carrier-ship.obj",
             "lib/keltora/data/assets/models/bulk-carrier-ship.mtl", "share/applications/keltora.desktop",
             "share/mime/packages/keltora.xml", "share/metainfo/com.corvanta.Keltora.metainfo.xml",
             "share/doc/keltora/copyright", "share/doc/keltora/licenses/LGPL-3.0.txt",
             "share/doc/keltora/licenses/GPL-3.0.txt", "share/doc/keltora/licenses/Apache-2.0-qpdf.txt",
             "share/doc/keltora/licenses/OFL-1.1-Inter.txt", "share/doc/keltora/licenses/Apache-2.0-Roboto.txt",
             "lib/keltora/data/assets/legal/components.json"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void InstallTest::layout()
{
    QFETCH(QString, path);
    const QFileInfo file(QDir(m_prefix).filePath(path));
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(file.filePath()));
    if (path.startsWith("lib/keltora/keltora"))
        QVERIFY(file.isExecutable());
}

void InstallTest::programsOnThePathAreLinksToTheRealOnes()
{
    for (const QString program : {"keltora", "keltora-cli"}) {
        const QFileInfo link(QDir(m_prefix).filePath("bin/" + program));
        QVERIFY2(link.isSymLink(), qPrintable(link.filePath()));
        // Relative, so the tree can be moved (DESTDIR, the package).
        QCOMPARE(
            link.symLinkTarget(), QFileInfo(QDir(m_prefix).filePath("lib/keltora/" + program)).canonicalFilePath());
        QCOMPARE(linkText(link.filePath()), "../lib/keltora/" + program);
    }
}

void InstallTest::iconsInTheHicolorSizes()
{
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        for (const QString& icon :
            {QStringLiteral("apps/keltora.png"), QStringLiteral("mimetypes/application-x-keltora-survey.png")}) {
            const QString path = QStringLiteral("%1/share/icons/hicolor/%2x%2/%3").arg(m_prefix).arg(size).arg(icon);
            const QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(path));
            QCOMPARE(image.size(), QSize(size, size));
            QVERIFY(image.hasAlphaChannel());
        }
    }
}

void InstallTest::installedCliCalculatesTheSample()
{
    // Started through the link on the PATH, from a folder unrelated to the build.
    const Run calculate = run(QDir(m_prefix).filePath("bin/keltora-cli"), {"calculate", workedExample, "--json"});
    QVERIFY2(calculate.finished && calculate.exitCode == 0, calculate.err.constData());
    const QJsonObject result = QJsonDocument::fromJson(calculate.out).object();
    QCOMPARE(QString::number(result.value("cargoWeight").toDouble(), 'f', 3), QStringLiteral("4479.644"));
}

void InstallTest::installedCliFindsItsAssets()
{
    // The PDF report uses the fonts under data/assets beside the real executable.
    const QString pdf = m_dir.filePath("report.pdf");
    const Run report = run(QDir(m_prefix).filePath("bin/keltora-cli"), {"report", workedExample, "-o", pdf});
    QVERIFY2(report.finished && report.exitCode == 0, report.err.constData());
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
}

void InstallTest::installedCliReadsAPdf()
{
    // The PDF reader is data/pdf_text.so beside the real executable, loaded when a PDF is read.
    const QString pdf = keltora::test::hydroFixture("layout.pdf");
    QVERIFY2(QFileInfo(pdf).isFile(), "the fixture generator failed");
    const Run import = run(QDir(m_prefix).filePath("bin/keltora-cli"), {"import-hydro", pdf});
    QVERIFY2(import.finished && import.exitCode == 0, import.err.constData());
    QVERIFY2(import.out.split('\n').contains("10 rows"), import.out.constData());
}

void InstallTest::installedHostStarts()
{
    // A host that cannot find data/app.so beside its real path exits 1 at once; the installed one
    // keeps running with its window until it is told to stop.
    // On the test's X server (xvfb-run), as on a desktop.
    QProcess host;
    host.start(QDir(m_prefix).filePath("bin/keltora"), {workedExample});
    QVERIFY(host.waitForStarted(10'000));
    const bool ended = host.waitForFinished(3'000);
    const QByteArray err = host.readAllStandardError();
    QVERIFY2(!ended, qPrintable(QStringLiteral("exit code %1: ").arg(host.exitCode()) + QString::fromLocal8Bit(err)));
    host.kill();
    host.waitForFinished(10'000);
}

void InstallTest::desktopEntryValidates()
{
    const QString validate = tool("desktop-file-validate");
    if (validate.isEmpty())
        QSKIP("desktop-file-validate is missing (Debian package desktop-file-utils)");
    const Run check = run(validate, {QDir(m_prefix).filePath("share/applications/keltora.desktop")});
    QVERIFY2(check.finished && check.exitCode == 0, check.both().constData());
    // Clean: not even hints.
    QCOMPARE(check.both(), QByteArray());
}

void InstallTest::metainfoValidates()
{
    const QString appstream = tool("appstreamcli");
    if (appstream.isEmpty())
        QSKIP("appstreamcli is missing (Debian package appstream)");
    const Run file = run(appstream,
        {"validate", "--no-net", QDir(m_prefix).filePath("share/metainfo/com.corvanta.Keltora.metainfo.xml")});
    QVERIFY2(file.finished && file.exitCode == 0, file.both().constData());
    // The installed tree as a whole: the metainfo with its desktop entry and icons.
    const Run tree = run(appstream, {"validate-tree", "--no-net", m_prefix});
    QVERIFY2(tree.finished && tree.exitCode == 0, tree.both().constData());
}

void InstallTest::surveyFilesHaveTheirOwnType()
{
    const QString update = tool("update-mime-database");
    if (update.isEmpty())
        QSKIP("update-mime-database is missing (Debian package shared-mime-info)");
    const QString mime = QDir(m_prefix).filePath("share/mime");
    const Run build = run(update, {mime});
    QVERIFY2(build.finished && build.exitCode == 0, build.both().constData());
    QFile globs(QDir(mime).filePath("globs2"));
    QVERIFY(globs.open(QIODevice::ReadOnly));
    QVERIFY(globs.readAll().contains(":application/x-keltora-survey:*.klt"));
    QFile type(QDir(mime).filePath("application/x-keltora-survey.xml"));
    QVERIFY(type.open(QIODevice::ReadOnly));
    QVERIFY(type.readAll().contains("<comment>Keltora Survey</comment>"));

    QFile desktop(QDir(m_prefix).filePath("share/applications/keltora.desktop"));
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    const QByteArray entry = desktop.readAll();
    // A double-clicked survey reaches the host as its first argument.
    QVERIFY(entry.contains("\nExec=keltora %f\n"));
    QVERIFY(entry.contains("\nMimeType=application/x-keltora-survey;\n"));
}

void InstallTest::debianPackage()
{
    const QString cpack = tool("cpack");
    const QString dpkgDeb = tool("dpkg-deb");
    if (dpkgDeb.isEmpty() || tool("dpkg-shlibdeps").isEmpty())
        QSKIP("dpkg-deb or dpkg-shlibdeps is missing (Debian package dpkg-dev)");
    QVERIFY(!cpack.isEmpty());
    const QString out = m_dir.filePath("package");
    const Run pack = run(cpack, {"-G", "DEB", "-B", out, "--config", buildDir + "/CPackConfig.cmake"}, 500'000);
    QVERIFY2(pack.finished && pack.exitCode == 0, pack.both().constData());
    const QStringList debs = QDir(out).entryList({"*.deb"}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    const QString deb = QDir(out).filePath(debs.first());
    QVERIFY2(debs.first().startsWith("keltora_1.0.3"), qPrintable(debs.first()));

    const Run fields = run(dpkgDeb, {"-f", deb, "Package", "Version", "Architecture", "Depends"});
    QVERIFY(fields.exitCode == 0);
    const QString control = QString::fromUtf8(fields.out);
    QVERIFY2(control.contains("Package: keltora\n") && control.contains("Version: 1.0.3\n"), qPrintable(control));
    // dpkg-shlibdeps found what the programs link; what Qt loads at run time is named by hand.
    for (const char* dependency : {"libc6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6opengl6", "libqpdf29",
             "zlib1g", "libqt6sql6", "qt6-qpa-plugins", "libgl1-mesa-dri", "libqt6sql6-sqlite"})
        QVERIFY2(control.contains(QLatin1String(dependency)), qPrintable(dependency + (": " + control)));
    QVERIFY2(!control.contains(QLatin1String("libqt6pdf")), qPrintable(control));

    // Unpacked as dpkg would, the tree is the install layout under /usr and the tool runs.
    const QString root = m_dir.filePath("unpacked");
    const Run unpack = run(dpkgDeb, {"-x", deb, root});
    QVERIFY2(unpack.exitCode == 0, unpack.err.constData());
    QVERIFY(QFileInfo(root + "/usr/bin/keltora").isSymLink());
    QVERIFY(QFileInfo(root + "/usr/lib/keltora/data/app.so").isFile());
    QVERIFY(QFileInfo(root + "/usr/lib/keltora/data/pdf_text.so").isFile());
    QVERIFY(QFileInfo(root + "/usr/lib/keltora/data/cli_report.so").isFile());
    QVERIFY(QFileInfo(root + "/usr/lib/keltora/data/cli_library.so").isFile());
    QVERIFY(QFileInfo(root + "/usr/share/applications/keltora.desktop").isFile());
    QVERIFY(QFileInfo(root + "/usr/share/icons/hicolor/256x256/apps/keltora.png").isFile());
    // The machine-readable copyright file, and every licence text it and the program refer to.
    const Run contents = run(dpkgDeb, {"-c", deb});
    QVERIFY2(contents.out.contains("./usr/share/doc/keltora/copyright\n"), contents.out.constData());
    QFile copyright(root + "/usr/share/doc/keltora/copyright");
    QVERIFY(copyright.open(QIODevice::ReadOnly));
    const QString notice = QString::fromUtf8(copyright.readAll());
    QVERIFY(notice.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    QVERIFY(notice.contains("\nFiles: *\n"));
    QVERIFY(!notice.contains("poppler", Qt::CaseInsensitive));
    const QJsonDocument components = QJsonDocument::fromJson([&] {
        QFile list(root + "/usr/lib/keltora/data/assets/legal/components.json");
        return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
    }());
    const QJsonArray listed = components["components"].toArray();
    QVERIFY(listed.size() >= 9);
    for (const QJsonValue& component : listed) {
        for (const QJsonValue& file : component["files"].toArray()) {
            const QFileInfo text(root + "/usr/share/doc/keltora/licenses/" + file.toString());
            QVERIFY2(text.isFile() && text.size() > 500, qPrintable(text.filePath()));
        }
    }
    const Run calculate = run(root + "/usr/bin/keltora-cli", {"calculate", workedExample});
    QVERIFY2(calculate.exitCode == 0, calculate.err.constData());
    QVERIFY(calculate.out.contains("Cargo weight: 4479.644 t"));
}

void InstallTest::shippedLibrariesAreAllowed_data()
{
    QTest::addColumn<QString>("file");
    for (const char* file : {"lib/keltora/keltora", "lib/keltora/keltora-cli", "lib/keltora/data/app.so",
             "lib/keltora/data/pdf_text.so", "lib/keltora/data/cli_report.so", "lib/keltora/data/cli_library.so"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

void InstallTest::shippedLibrariesAreAllowed()
{
    // Every binary and module installed is listed here: a new one must be added to the rows.
    const QStringList shipped = QStringList {"keltora", "keltora-cli"}
        + QDir(QDir(m_prefix).filePath("lib/keltora/data"))
              .entryList({"*.so"}, QDir::Files, QDir::Name)
              .replaceInStrings(QRegularExpression("^"), "data/");
    QCOMPARE(shipped,
        (QStringList {
            "keltora", "keltora-cli", "data/app.so", "data/cli_library.so", "data/cli_report.so", "data/pdf_text.so"}));

    QFETCH(QString, file);
    const QString ldd = tool("ldd");
    if (ldd.isEmpty())
        QSKIP("ldd is not on the PATH");
    const QSet<QString> allowed = allowedLibraries();
    QVERIFY2(allowed.contains("libQt6Core"), "tests/desktop/allowed_libraries.txt could not be read");
    const Run listing = run(ldd, {QDir(m_prefix).filePath(file)});
    QVERIFY2(listing.exitCode == 0, listing.err.constData());
    const QString libraries = QString::fromLocal8Bit(listing.out);
    QVERIFY2(libraries.contains("libQt6Core.so"), qPrintable(libraries));
    const QStringList refused = disallowedLibraries(libraries, allowed);
    QVERIFY2(refused.isEmpty(), qPrintable("not on the list of allowed libraries:\n" + refused.join('\n')));
}

void InstallTest::aLibraryOffTheListIsRefused()
{
    const QSet<QString> allowed = allowedLibraries();
    const QString listing = "\tlinux-vdso.so.1 (0x00007ffd)\n"
                            "\tlibQt6Core.so.6 => /lib/x86_64-linux-gnu/libQt6Core.so.6 (0x00007f)\n"
                            "\tlibpoppler-qt6.so.3 => /lib/x86_64-linux-gnu/libpoppler-qt6.so.3 (0x00007f)\n"
                            "\tlibmissing.so.1 => not found\n"
                            "\t/lib64/ld-linux-x86-64.so.2 (0x00007f)\n";
    const QStringList refused = disallowedLibraries(listing, allowed);
    QCOMPARE(refused.size(), 2);
    QVERIFY(refused[0].startsWith("libpoppler-qt6.so.3"));
    QVERIFY(refused[1].startsWith("libmissing.so.1"));
}

KELTORA_TEST(InstallTest)
#include "tst_install.moc"
