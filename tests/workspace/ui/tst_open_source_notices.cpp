// "Open-source licences": every component that ships with Keltora, with the version in use, its
// licence's name and the licence's full text, read from the assets.
#include "entry/ui/open_source_components.h"
#include "entry/ui/open_source_notices_dialog.h"
#include "support/test_registry.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace keltora;

class OpenSourceNoticesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyComponentWithItsLicence_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("licence");
        QTest::addColumn<QString>("inText"); // a sentence of the licence itself
        const QString lgpl = "This version of the GNU Lesser General Public License incorporates";
        QTest::newRow("Qt") << "Qt"
                            << "GNU Lesser General Public License 3.0" << lgpl;
        QTest::newRow("qpdf") << "qpdf"
                              << "Apache License 2.0"
                              << "Copyright (C) 2005-2022 Jay Berkenbilt";
        QTest::newRow("libjpeg-turbo") << "libjpeg-turbo"
                                       << "IJG License and BSD 3-Clause License"
                                       << "Neither the name of the libjpeg-turbo Project nor the names of its";
        QTest::newRow("zlib") << "zlib"
                              << "zlib License"
                              << "The origin of this software must not be misrepresented";
        QTest::newRow("nlohmann-json") << "JSON for Modern C++ (nlohmann-json)"
                                       << "MIT License"
                                       << "Permission is hereby granted, free of charge";
        QTest::newRow("tinyobjloader") << "tinyobjloader"
                                       << "MIT License"
                                       << "Permission is hereby granted, free of charge";
        QTest::newRow("SQLite") << "SQLite"
                                << "Public domain"
                                << "May you do good and not evil.";
        QTest::newRow("libpq") << "PostgreSQL client library (libpq)"
                               << "PostgreSQL License"
                               << "Permission to use, copy, modify, and distribute this software";
        QTest::newRow("QtKeychain") << "QtKeychain"
                                    << "BSD 2-Clause License"
                                    << "Redistributions of source code must retain the above copyright";
        QTest::newRow("Inter") << "Inter"
                               << "SIL Open Font License 1.1"
                               << "PERMISSION & CONDITIONS";
        QTest::newRow("Roboto") << "Roboto"
                                << "Apache License 2.0"
                                << "TERMS AND CONDITIONS FOR USE, REPRODUCTION";
    }

    void everyComponentWithItsLicence()
    {
        QFETCH(QString, name);
        QFETCH(QString, licence);
        QFETCH(QString, inText);
        const OpenSourceNotices notices = readOpenSourceNotices();
        QCOMPARE(notices.components.size(), std::size_t(11));
        const auto found = std::find_if(notices.components.begin(), notices.components.end(),
            [&](const OpenSourceComponent& component) { return component.name == name; });
        QVERIFY2(found != notices.components.end(), qPrintable(name));
        QCOMPARE(found->licence, licence);
        QVERIFY2(found->licenceText.contains(inText), qPrintable(found->licenceText.left(200)));
        QVERIFY(!found->version.isEmpty() && !found->version.contains(QLatin1Char('{')));
        QVERIFY(!found->detail.isEmpty());
    }

    void versionsOfTheLibrariesInUse()
    {
        const OpenSourceNotices notices = readOpenSourceNotices();
        QCOMPARE(notices.components[0].version, QString::fromLatin1(qVersion()));
        QVERIFY(notices.about.contains(QStringLiteral("relink")));
    }

    void dialogShowsTheSelectedLicence()
    {
        const OpenSourceNotices notices = readOpenSourceNotices();
        const std::unique_ptr<QDialog> dialog(createOpenSourceNoticesDialog(nullptr, notices));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Open-source licences"));
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("componentList"));
        auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("licenceText"));
        auto* heading = dialog->findChild<QLabel*>(QStringLiteral("componentHeading"));
        QVERIFY(list && text && heading);
        QCOMPARE(list->count(), 11);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(text->toPlainText(), notices.components[0].licenceText);
        QVERIFY(text->isReadOnly());
        list->setCurrentRow(8);
        QCOMPARE(text->toPlainText(), notices.components[8].licenceText);
        QVERIFY(heading->text().startsWith(notices.components[8].name));
        // Everything a user reaches has a name for assistive technology.
        for (QWidget* widget : std::initializer_list<QWidget*> {
                 list, text, heading, dialog->findChild<QPushButton*>(QStringLiteral("closeButton"))})
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
    }
};

KELTORA_TEST(OpenSourceNoticesTest)
#include "tst_open_source_notices.moc"
