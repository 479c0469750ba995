/*
 * Checks how a field's built-in prompt is replaced by one from the [Prompts] section of an INI
 * file. Each test writes its files to a temporary directory of its own, names one with
 * SetFieldInfoFile and then looks prompts up. The content is kept until the name is set again, so
 * the order of writing, naming and looking up matters.
 */
#include "components/data/mxTypSupPrompts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class FieldPromptTest : public ::testing::Test {
protected:
    // The file name is held outside the fixture, so it is cleared before m_dir removes the
    // directory it points into.
    void TearDown() override { SetFieldInfoFile({}); }

    // Writing the same name again replaces the content. The file is closed when the local object
    // goes out of scope, so the text is on disk when the caller gets the path.
    QString Write(const QString& fileName, const QByteArray& text)
    {
        const QString path = m_dir.filePath(fileName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(FieldPromptTest, PromptsReplaceTheDefaultByFieldNameIgnoringCase)
{
    // The entry under [Other] is ignored, the first of two equal names wins, and an empty prompt
    // counts as not given.
    SetFieldInfoFile(Write("FieldInfo.INI", "[Other]\nCompany Name=Wrong\n"
                                            "[Prompts]\nCompany Name=Organisation\nEmpty Prompt=\n"
                                            "Company Name=Second line\n"));
    EXPECT_EQ(GetFieldPrompt("Company Name", "Company"), "Organisation");
    EXPECT_EQ(GetFieldPrompt("COMPANY NAME", "Company"), "Organisation");
    EXPECT_EQ(GetFieldPrompt("Empty Prompt", "Built in"), "Built in");
    EXPECT_EQ(GetFieldPrompt("Not Listed", "Built in"), "Built in");
}

TEST_F(FieldPromptTest, AMissingFileHasNoPrompts)
{
    SetFieldInfoFile(m_dir.filePath("Missing.INI"));
    EXPECT_EQ(GetFieldPrompt("Company Name", "Company"), "Company");
}

TEST_F(FieldPromptTest, ANameWithoutIniGetsItAppended)
{
    Write("Prompts.INI", "[Prompts]\nCity=Town\n");
    SetFieldInfoFile(m_dir.filePath("Prompts"));
    EXPECT_EQ(GetFieldPrompt("City", "City"), "Town");
}

TEST_F(FieldPromptTest, ANameWithIniInAnyCaseIsKept)
{
    Write("site.ini", "[Prompts]\nCity=Town\n");
    SetFieldInfoFile(m_dir.filePath("site.ini"));
    EXPECT_EQ(GetFieldPrompt("City", "City"), "Town");

    // "site.inix" does not end in .ini yet is kept as it stands; with .INI appended the file would
    // not be found and the default City would come back.
    Write("site.inix", "[Prompts]\nCity=Village\n");
    SetFieldInfoFile(m_dir.filePath("site.inix"));
    EXPECT_EQ(GetFieldPrompt("City", "City"), "Village");
}

TEST_F(FieldPromptTest, TheFileIsReadOnceUntilTheNameIsSetAgain)
{
    const QString path = Write("FieldInfo.INI", "[Prompts]\nCity=Town\n");
    SetFieldInfoFile(path);
    EXPECT_EQ(GetFieldPrompt("City", "City"), "Town");

    Write("FieldInfo.INI", "[Prompts]\nCity=Village\n");
    EXPECT_EQ(GetFieldPrompt("City", "City"), "Town");

    // Setting the same path again is enough to drop the kept content.
    SetFieldInfoFile(path);
    EXPECT_EQ(GetFieldPrompt("City", "City"), "Village");
}

TEST_F(FieldPromptTest, TheFileNameMatchesWithoutRegardToCase)
{
    // Matters on file systems that tell upper from lower case, where the two names differ.
    Write("fieldinfo.ini", "[Prompts]\nCity=Town\n");
    SetFieldInfoFile(m_dir.filePath("FieldInfo.INI"));
    EXPECT_EQ(GetFieldPrompt("City", "City"), "Town");
}

} // namespace
