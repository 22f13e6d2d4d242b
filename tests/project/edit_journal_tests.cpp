// The journal of unsaved edits: any text goes through it unchanged, a damaged journal is
// refused at its byte, and an editor restores a journal's edits into files as they are now.

#include <gtest/gtest.h>

#include "project/text_format/edit_journal.h"
#include "project/text_format/source_editor.h"

namespace zf {
namespace {

TEST(EditJournal, AnyTextGoesThroughUnchanged)
{
    // The entries hold what could confuse a reader: a space in a path, an empty base, text shaped
    // like the journal's own length lines, and a zero byte. The explicit length 9 keeps the bytes
    // after that zero.
    const std::vector<JournalEntry> entries = {
        {"a.zfp", "graph\n", "graph\n  out: FloatOperator\n"},
        {"dir/b c.zfp", "", "no newline at the end"},
        {"c.zfp", "file 3\nbase 1\n\n\n", std::string("zero\0byte", 9)},
    };
    EXPECT_EQ(readJournal(journalText(entries), "j"), entries);
    EXPECT_TRUE(readJournal(journalText({}), "j").empty());
}

TEST(EditJournal, ADamagedJournalIsRefusedAtItsByte)
{
    // Dropping the last four bytes of this journal leaves the edited text shorter than its stated
    // length. The other cases append to journalText({}), a valid start, so reading fails at the
    // "file" line and not before it.
    const std::string good = journalText({{"a.zfp", "base text", "edited text"}});
    struct Case {
        const char* what;
        std::string text;
        // A fragment of the message, searched for anywhere in it, so the rest of the wording may
        // change.
        const char* says;
    } cases[] = {
        {"another file", "graph\n", "j: byte 0: it does not start with"},
        {"cut short", good.substr(0, good.size() - 4), "'edited' is cut short"},
        {"a length past the end", journalText({}) + "file 99\na.zfp\n", "'file' is cut short"},
        {"no length", journalText({}) + "file\n", "expected 'file LENGTH'"},
        {"a word for a length", journalText({}) + "file x\n", "not a number"},
    };
    for (const Case& c : cases) {
        try {
            readJournal(c.text, "j");
            ADD_FAILURE() << c.what << ": read";
        } catch (const JournalError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

TEST(EditJournal, LivesBesideTheSourceHidden)
{
    EXPECT_EQ(journalPathOf("projects/mine.zfp"), "projects/.mine.zfp.unsaved");
    EXPECT_EQ(journalPathOf("mine.zfp"), ".mine.zfp.unsaved");
}

TEST(EditJournal, AnEditorRestoresTheEditsIntoTheFilesAsTheyAreNow)
{
    const std::string base = "graph\n"
                             "  out: FloatOperator\n"
                             "    value = 2\n"
                             "  other: FloatOperator\n"
                             "    value = 5\n";
    std::string disk = base;
    // The reader captures disk by reference and ignores the path, so each editor built later sees
    // whatever disk holds by then.
    const SourceReader read = [&](const std::string&, std::string&) -> std::optional<std::string> { return disk; };
    std::vector<JournalEntry> journal;
    {
        SourceEditor first("mem.zfp", read);
        // Constants are given in 1/1024 steps: 3 * 1024 is written to the source as "value = 3".
        first.setConstant(doc::findItem(first.compiled().document.graph, "out"), 0, {3 * 1024});
        // Taken out before the editor is destroyed, so the journal alone carries the edit to the
        // editors below.
        journal = first.journal();
    }
    ASSERT_EQ(journal.size(), 1u);
    // The entry keeps the text the edit started from, which lets a restore tell the user's change
    // from one made on disk.
    EXPECT_EQ(journal[0].base, base);

    // Unchanged on disk: the edited text comes back whole.
    SourceEditor same("mem.zfp", read);
    const SourceEditor::Reread back = same.restore(journal);
    EXPECT_TRUE(back.lost.empty());
    EXPECT_EQ(same.texts().at("mem.zfp"), journal[0].edited);
    EXPECT_TRUE(same.undo()) << "a restore is an edit like the others";
    EXPECT_EQ(same.texts().at("mem.zfp"), base);

    // Changed on disk elsewhere: the edit is merged in; where it was changed too, it is named.
    disk = base;
    disk.replace(disk.find("value = 5"), 9, "value = 6");
    SourceEditor elsewhere("mem.zfp", read);
    elsewhere.restore(journal);
    EXPECT_NE(elsewhere.texts().at("mem.zfp").find("value = 3"), std::string::npos);
    EXPECT_NE(elsewhere.texts().at("mem.zfp").find("value = 6"), std::string::npos);
    disk = base;
    // This changes the same line the edit did: the base has 2, the journal 3 and the disk 9.
    disk.replace(disk.find("value = 2"), 9, "value = 9");
    SourceEditor touched("mem.zfp", read);
    const SourceEditor::Reread clash = touched.restore(journal);
    ASSERT_EQ(clash.lost.size(), 1u);
    EXPECT_EQ(clash.lost[0], "mem.zfp line 3: value = 2 -> value = 3");
    // The edit that could not be placed is only reported; the value 9 from disk stays.
    EXPECT_EQ(touched.texts().at("mem.zfp"), disk);
}

} // namespace
} // namespace zf
