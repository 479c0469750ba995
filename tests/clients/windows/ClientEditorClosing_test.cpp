/*
 * Opens the phone number, contact and client editors on rows of a prepared database and closes
 * them in different ways. The tests then check which question was asked, whether the form was
 * freed and what the file holds. A ClosedClientEditor describes one editor, so the same loop
 * bodies serve all three. The fixture stores one row of each kind, launches a form through Open,
 * notices its destruction through Freed and reads the file back through Stored. The scripted
 * answer has to be queued before the action that raises the box.
 */
#include "clients/windows/velClientContactForm.h"
#include "clients/windows/velClientForm.h"
#include "clients/windows/velPhoneNumberForm.h"

#include "components/editors/mxEdit.h"
#include "components/toolbar/mxToolBar.h"
#include "platform/ui/ScriptedMessageBoxes.h"
#include "tests/clients/ClientFormsFixture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace {

using T = moxToolBarButtonTypes;
using vui::ModalResult;

// One editor of the family: what it stores, how one of its rows is named, the editor typed into.
struct ClosedClientEditor {
    const char* name;
    const char* file;
    const char* field;
    std::function<vclients::RecordEditor*()> make;
    std::function<moxEdit*(vclients::RecordEditor&)> typed;
};

// The fixture tells these descriptors apart by their address, so they have to be passed by
// reference or pointer. A copy would match neither the phones nor the contacts and would be taken
// for the client editor.
const ClosedClientEditor ClosedPhones{
    "phone number", "PhoneNumbers.DB", "Phone Number", [] { return new TPhoneNumberForm; },
    [](vclients::RecordEditor& form) { return static_cast<TPhoneNumberForm&>(form).edtPhoneNumber; }};
const ClosedClientEditor ClosedContacts{
    "contact", "ClientContacts.DB", "Subject", [] { return new TClientContactForm; },
    [](vclients::RecordEditor& form) { return static_cast<TClientContactForm&>(form).edtSubject; }};
const ClosedClientEditor ClosedClients{
    "client", "ClientList.DB", "Company Name", [] { return new TClientForm; },
    [](vclients::RecordEditor& form) { return static_cast<TClientForm&>(form).edtCompanyName; }};

class ClientEditorClosingTest : public vtest::ClientFormsTest {
protected:
    void SetUp() override
    {
        // The base prepares the database. A skip or fatal failure in it only returns from that
        // function, so it is tested here before a table is touched.
        ClientFormsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        moxTable& clients = ClientTable();
        // The client goes in first because the other two rows refer to it: the phone by its
        // transaction number, the contact by its customer number.
        AddClient(clients, QStringLiteral("Acme Ltd"));
        m_client = TransactionNumberOf(clients);
        m_customer = clients.FieldByName(QStringLiteral("Customer Number")).AsInteger();
        m_phone = Store("PhoneNumbers.DB", {{"Owner Transaction Number", m_client}, {"Phone Number", "555-0100"}});
        m_contact = Store("ClientContacts.DB", {{"Customer Number", m_customer},
                                                {"Subject", "Tasting"},
                                                {"Date", vbase::Variant::FromDateTime(vbase::Clock::Today())}});
    }

    void TearDown() override
    {
        // The editor goes before the base takes down what it works on. After a test that already
        // freed it the pointer is null, and deleting null does nothing.
        delete m_form.data();
        ClientFormsTest::TearDown();
    }

    // Adds one row and returns its transaction number, which the tests use as the editor's id. The
    // callers don't supply that number, so it is read back after Post.
    int Store(const char* file, std::initializer_list<std::pair<const char*, vbase::Variant>> fields)
    {
        moxTable rows(Db(), QString::fromLatin1(file));
        rows.Open();
        rows.Append();
        for (const auto& [name, value] : fields)
            rows.FieldByName(QString::fromLatin1(name)).SetAsVariant(value);
        rows.Post();
        return rows.FieldByName(QStringLiteral("Transaction Number")).AsInteger();
    }

    // The stored row's number, and the id that edits it or starts a new one.
    int Existing(const ClosedClientEditor& kind) const
    {
        return &kind == &ClosedPhones ? m_phone : &kind == &ClosedContacts ? m_contact : m_client;
    }
    // A new phone or contact is asked for with its owner's number negated: for a client with
    // transaction number 7, -7 starts a new phone. A new client has no owner and takes 0.
    int NewId(const ClosedClientEditor& kind) const
    {
        return &kind == &ClosedPhones ? -m_client : &kind == &ClosedContacts ? -m_customer : 0;
    }

    // Replaces the previous editor, if one is left, and shows a new one. The launch info is
    // cleared first so that no earlier Result remains, and it is attached before show(). The
    // returned reference is good only until the form is freed.
    vclients::RecordEditor& Open(const ClosedClientEditor& kind, int id)
    {
        delete m_form.data();
        m_info = {};
        m_info.Id = id;
        m_form = kind.make();
        m_form->SetTagPointer(&m_info);
        m_form->show();
        return *m_form;
    }

    // Qt holds back a deleteLater() until control returns to the event loop, which does not happen
    // inside a test body. Delivering those events here lets the QPointer turn null if the form has
    // asked for its deletion.
    bool Freed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_form.isNull();
    }

    // Reads through a table of its own, so that it compares what was posted and not what a form
    // still holds. Sorting makes the result independent of row order.
    QStringList Stored(const ClosedClientEditor& kind)
    {
        vdb::Table rows(Db(), QString::fromLatin1(kind.file));
        rows.Open();
        QStringList values;
        for (rows.First(); !rows.Eof(); rows.Next())
            values << rows.FieldByName(QString::fromLatin1(kind.field)).AsString();
        values.sort();
        return values;
    }

    vui::ScriptedMessageBoxes m_boxes;
    // Lives in the fixture because the form keeps a pointer to it, and because its Result is read
    // after the form is gone.
    TFormLaunchInfo m_info;
    // Does not own the form, but becomes null when the form is destroyed, so the deletes in Open,
    // TearDown and the tests cannot free it twice.
    QPointer<vclients::RecordEditor> m_form;
    int m_client = 0;
    int m_customer = 0;
    int m_phone = 0;
    int m_contact = 0;
};

TEST_P(ClientEditorClosingTest, TypingThenEveryWayOfClosingAsksAndTheAnswerSavesDropsOrStays)
{
    struct Way {
        // Also selects behaviour: the loop compares it with "Escape", so that entry must keep its
        // exact name.
        const char* name;
        bool newRecord;
        std::function<void(vclients::RecordEditor&)> close;
    };
    const auto button = [](T type) {
        return [type](vclients::RecordEditor& form) { form.ToolBar->ClickButton(type); };
    };
    const Way ways[] = {
        {"the close box", false, [](vclients::RecordEditor& form) { form.close(); }},
        {"Close", false, button(T::tbbClose)},
        {"Escape", false, [](vclients::RecordEditor& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
        {"the close box on a new record", true, [](vclients::RecordEditor& form) { form.close(); }},
        {"Cancel on a new record", true, button(T::tbbCancel)},
    };
    for (const ClosedClientEditor* kind : {&ClosedPhones, &ClosedContacts, &ClosedClients}) {
        // Taken once for the fifteen rounds of a kind, five ways by three answers. This holds only
        // because each round that saves is undone at its end.
        const QStringList before = Stored(*kind);
        for (const Way& way : ways) {
            for (const ModalResult answer : {ModalResult::Yes, ModalResult::No, ModalResult::Cancel}) {
                SCOPED_TRACE(testing::Message() << kind->name << ", " << way.name << ", answer " << int(answer));
                vclients::RecordEditor& form = Open(*kind, way.newRecord ? NewId(*kind) : Existing(*kind));
                moxEdit& typed = *kind->typed(form);
                typed.setFocus();
                typed.setText(QStringLiteral("Typed"));
                // Set after the text, because a Qt line edit clears its modified flag when the
                // text is set from code.
                typed.setModified(true);
                if (std::string_view(way.name) == "Escape")
                    typed.WriteToField(); // Escape in the field itself takes the typing back
                // Kept now, since the form may be gone by the time the question is compared with
                // it.
                const QString caption = form.windowTitle();
                // The boxes pile up over all rounds, so one question means one more than before,
                // not a total of one.
                const std::size_t asked = m_boxes.Shown().size();
                m_boxes.Answer(answer);
                way.close(form);
                ASSERT_EQ(m_boxes.Shown().size(), asked + 1) << "one question";
                EXPECT_EQ(m_boxes.LastText(), QStringLiteral("Save the changes to ") + caption + QStringLiteral("?"));
                EXPECT_EQ(Freed(), answer != ModalResult::Cancel);
                QStringList expected = before;
                if (answer == ModalResult::Yes) {
                    // With "555-0100" stored, Yes on the existing phone leaves only "Typed", while
                    // Yes on a new one leaves "555-0100" and "Typed".
                    if (!way.newRecord)
                        expected.removeOne(before.at(0));
                    expected << QStringLiteral("Typed");
                    expected.sort();
                }
                EXPECT_EQ(Stored(*kind), expected);
                // The editor reference may be used here because only Cancel leaves the form alive.
                if (answer == ModalResult::Cancel) {
                    EXPECT_EQ(typed.text(), QStringLiteral("Typed")) << "the typing is kept";
                }
                delete m_form.data();
                // Puts the file back for the next round: a new row is deleted, an edited one gets
                // its old value again.
                if (answer == ModalResult::Yes) {
                    vdb::Table rows(Db(), QString::fromLatin1(kind->file));
                    rows.Open();
                    ASSERT_TRUE(rows.Locate(QString::fromLatin1(kind->field), QStringLiteral("Typed")));
                    if (way.newRecord) {
                        rows.Delete();
                    } else {
                        rows.Edit();
                        rows.FieldByName(QString::fromLatin1(kind->field)).SetAsString(before.at(0));
                        rows.Post();
                    }
                }
            }
        }
    }
}

TEST_P(ClientEditorClosingTest, AnUntouchedRecordClosesWithoutAQuestionAndANewOneLeavesNoRow)
{
    for (const ClosedClientEditor* kind : {&ClosedPhones, &ClosedContacts, &ClosedClients}) {
        for (const bool newRecord : {false, true}) {
            SCOPED_TRACE(testing::Message() << kind->name << (newRecord ? ", new" : ""));
            const QStringList before = Stored(*kind);
            vclients::RecordEditor& form = Open(*kind, newRecord ? NewId(*kind) : Existing(*kind));
            // Moving the focus into the field must not count as a change.
            kind->typed(form)->setFocus();
            EXPECT_TRUE(form.close());
            EXPECT_TRUE(Freed());
            EXPECT_EQ(Stored(*kind), before);
        }
    }
    // Checked once at the end, so it covers the existing and the new record of all three kinds.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The phone editor used to open on the first phone of the file and save over it.
TEST_P(ClientEditorClosingTest, AnEditorOnARemovedRowSaysSoAndWritesNothing)
{
    // Second rows, so that after their removal the fixture's own phone and contact are still there
    // to be overwritten by mistake.
    const int other = Store("PhoneNumbers.DB", {{"Owner Transaction Number", m_client}, {"Phone Number", "555-0199"}});
    const int otherContact = Store("ClientContacts.DB", {{"Customer Number", m_customer}, {"Subject", "Menu"}});
    for (const auto& [file, number] :
         {std::pair{"PhoneNumbers.DB", other}, std::pair{"ClientContacts.DB", otherContact}}) {
        vdb::Table rows(Db(), QString::fromLatin1(file));
        rows.Open();
        ASSERT_TRUE(rows.Locate(QStringLiteral("Transaction Number"), number));
        rows.Delete();
    }
    struct Case {
        const ClosedClientEditor* kind;
        int id;
        const char* said;
    };
    for (const Case& c :
         {Case{&ClosedPhones, other, "The phone number was not found; another user may have removed it."},
          Case{&ClosedContacts, otherContact, "The contact was not found; another user may have removed it."}}) {
        SCOPED_TRACE(c.kind->name);
        const QStringList before = Stored(*c.kind);
        // Queued before Open, because the message appears while the form is being shown.
        m_boxes.Answer(ModalResult::Ok);
        vclients::RecordEditor& form = Open(*c.kind, c.id);
        EXPECT_EQ(m_boxes.LastText(), QString::fromLatin1(c.said));
        // Lets a close that the form has queued for itself run before Freed looks for the
        // deletion.
        QCoreApplication::processEvents();
        // If the form is still there, the test goes on to type and save, so that the last
        // comparison also tells whether another row was overwritten.
        if (!Freed()) {
            ADD_FAILURE() << "the editor stays open";
            m_boxes.Answer(ModalResult::Yes);
            moxEdit& typed = *c.kind->typed(form);
            typed.setText(QStringLiteral("Overwritten"));
            typed.setModified(true);
            typed.WriteToField();
            form.close();
        }
        EXPECT_TRUE(Freed());
        EXPECT_EQ(m_info.Result, -1);
        EXPECT_EQ(Stored(*c.kind), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, ClientEditorClosingTest, vtest::Storages(), vtest::CaseName());

} // namespace
