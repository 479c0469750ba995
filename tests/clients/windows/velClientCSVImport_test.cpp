/*
 * Runs the client CSV import window against files written into a temporary directory and looks in
 * the client table for the result. Prepare picks the fields and the file as a user would, the test
 * presses Import through its handler, and CompanyOf reads back what arrived. The message boxes are
 * scripted and must have their answer before the handler runs.
 */
#include "clients/windows/velClientCSVImport.h"

#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/clients/ClientFormsFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vui::ModalResult;

class ClientCSVImportTest : public vtest::ClientFormsTest {
protected:
    // The window set to read number and company name from a file of these bytes.
    void Prepare(TClientCSVImport& window, const QByteArray& bytes)
    {
        ASSERT_TRUE(m_files.isValid());
        QFile file(m_files.filePath(QStringLiteral("clients.csv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before the window gets the name, so that the bytes are on disk when the import
        // reads them.
        file.close();
        // The fields are added in the order of the file's columns: the number first, then the
        // name.
        for (const char* name : {"Customer Number", "Company Name, Full"}) {
            // Without this the field picked in the previous round could still be selected and be
            // added again.
            window.lbAvailableFields->clearSelection();
            window.lbAvailableFields->findItems(QString::fromLatin1(name), Qt::MatchExactly).front()->setSelected(true);
            window.btnAddClick();
        }
        window.inFileName->setText(file.fileName());
    }

    QString CompanyOf(int number)
    {
        // An empty result means either that no client has the number or that its name is empty.
        vdb::Table clients(Db(), Module().Clients.TableName());
        clients.Open();
        return clients.Locate(QStringLiteral("Customer Number"), number)
                   ? clients.FieldByName(QStringLiteral("Company Name")).AsString()
                   : QString();
    }

    QTemporaryDir m_files;
};

// Without either right the command is not offered, and reached anyway it says why and imports nothing.
TEST_P(ClientCSVImportTest, WithoutBothRightsBeginImportIsOffIsExplainedAndImportsNothing)
{
    struct Case {
        std::initializer_list<std::pair<const char*, int>> rights;
        bool offered;
    };
    // Import needs level 2 on Clients together with level 3 on Client Import; the refused cases
    // each fall one level short on one of them.
    const Case cases[] = {
        {{{"Clients", 2}, {"Client Import", 3}}, true},
        {{{"Clients", 2}, {"Client Import", 2}}, false},
        {{{"Clients", 1}, {"Client Import", 3}}, false},
    };
    for (const Case& c : cases) {
        LogInWith(c.rights);
        TClientCSVImport window;
        window.show();
        Prepare(window, "1001,Ames & Co\r\n");
        EXPECT_EQ(window.btnImport->isEnabled(), c.offered);
        if (c.offered)
            continue;
        vui::ScriptedMessageBoxes boxes;
        boxes.Answer(ModalResult::Ok);
        // Calls the handler directly, since the disabled button would not pass on a click.
        window.btnImportClick();
        EXPECT_TRUE(boxes.LastText().contains(QStringLiteral("Client Import, level 3")))
            << boxes.LastText().toStdString();
        EXPECT_TRUE(CompanyOf(1001).isEmpty());
    }
}

// A file written on a Windows desk (Windows-1252) keeps its accents, as a member file does.
TEST_P(ClientCSVImportTest, AWindows1252FileKeepsItsLetters)
{
    TClientCSVImport window;
    window.show();
    // Byte E9 is é in Windows-1252. Followed by a space or a line end it is not valid UTF-8, so
    // reading the file as UTF-8 would lose the letter.
    Prepare(window, "1001,Caf\xe9 Ren\xe9\r\n1002,Ames & Co\r\n");
    vui::ScriptedMessageBoxes boxes;
    boxes.Answer(ModalResult::Ok);
    window.btnImportClick();
    EXPECT_EQ(CompanyOf(1001), QStringLiteral("Caf\u00e9 Ren\u00e9"));
    EXPECT_EQ(CompanyOf(1002), QStringLiteral("Ames & Co"));
}

INSTANTIATE_TEST_SUITE_P(Storages, ClientCSVImportTest, vtest::Storages(), vtest::CaseName());

} // namespace
