#include "scanning/SkedList.h"

#include "platform/Text.h"
#include "scanning/SkedRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace talvoro {
namespace {

using Lines = std::vector<std::string>;

// The list's order written plainly: the key-and-description text without
// regard to case, then the line, then the file's order.
Lines Reference(Lines lines)
{
    auto listText = [](const std::string& line) {
        SkedList one;
        one.Add(line);
        return one.At(0).ListText();
    };
    std::stable_sort(lines.begin(), lines.end(), [&](const std::string& a, const std::string& b) {
        const std::string x = listText(a), y = listText(b);
        if (!EqualNoCase(x, y))
            return LessNoCase(x, y);
        return LessNoCase(a, b);
    });
    return lines;
}

std::string Join(const Lines& lines)
{
    std::string bytes;
    for (const std::string& l : lines)
        bytes += l + "\n";
    return bytes;
}

Lines Tricky()
{
    return {
        "202601011200 ~ net ~ b ~",
        "202601011200 ~ Net ~ a ~",
        "202601011200 ~ NET ~ A ~",   // equal to the line before but for case: file order
        "202601011200 ~ net ~ B ~",
        "202601011200 ~ a description longer than sixteen bytes 2 ~ x ~",
        "202601011200 ~ A DESCRIPTION LONGER THAN SIXTEEN BYTES 1 ~ x ~",
        "202601011200 ~ a description longer than sixteen bytes 1 ~ y ~",
        " 202601011159 ~ a blank before the key ~ x ~",
        "202601011200 ~ z ~ x ~",
        "202601011200 ~ \xe9t\xe9 ~ x ~",   // bytes above 127 after the letters
        "2026 ~ short key ~ x ~",
        "202601011200 ~ ~ empty description ~",
        "202601011200~net~tight ~",
        "202512312359 ~ net ~ x ~",
    };
}

TEST(SkedListTest, TheOrderIsTheListTextWithoutCaseThenTheLineThenTheFile)
{
    Lines lines = Tricky();
    std::mt19937 rng(3);
    const char letters[] = "aAbB~ 0123";
    for (int i = 0; i < 300; ++i) {
        std::string l = "2026010112" + std::to_string(rng() % 3) + " ~ ";
        for (unsigned n = rng() % 24; n > 0; --n)
            l += letters[rng() % (sizeof letters - 1)];
        lines.push_back(l + " ~ x ~");
    }
    SkedList list;
    list.Parse(Join(lines));
    EXPECT_EQ(list.Lines(), Reference(lines));

    // A file already in order reads as it is; one out of order only at its
    // end is sorted all the same.
    const Lines ordered = Reference(lines);
    for (const Lines& file : {ordered, [&] {
             Lines last = ordered;
             std::swap(last[last.size() - 2], last.back());
             return last;
         }()}) {
        SkedList read;
        read.Parse(Join(file));
        EXPECT_EQ(read.Lines(), ordered);
    }

    // Adding one at a time puts each after its equals: the same order.
    SkedList added;
    for (const std::string& l : lines)
        added.Add(l);
    EXPECT_EQ(added.Lines(), Reference(lines));
}

// Files whose schedules differ in more bits than one number holds, in none of
// their first sixteen bytes, or only in a few, many and out of order from the
// middle on, read in the plain order.
TEST(SkedListTest, FilesOfEveryKindOfDifferenceReadInTheOrder)
{
    std::mt19937 rng(5);
    const auto randomBytes = [&](std::size_t count) {
        std::string s;
        while (s.size() < count)
            if (const char c = static_cast<char>(rng() % 256); c != '\n' && c != '\r' && c != '~')
                s += c;
        return s;
    };
    const auto dates = [](int count, int step) {
        Lines lines;
        for (int i = 0; i < count; ++i)
            lines.push_back(SkedTimeToKey(std::time_t{1783168200} + std::time_t{i} * step) + " ~ Sked " +
                            std::to_string(i % 7) + " ~ x ~");
        return lines;
    };
    struct Case {
        const char* what;
        Lines lines;
    };
    std::vector<Case> cases;
    for (const std::string start : {"", "K"}) {
        Case random{"any bytes after the key's start", {}};
        for (int i = 0; i < 2000; ++i)
            random.lines.push_back(start + randomBytes(rng() % 20) + " ~ " + randomBytes(rng() % 20) + " ~ x ~");
        cases.push_back(random);
    }
    Case same{"the first sixteen bytes shared", {}};
    for (int i = 0; i < 300; ++i)
        same.lines.push_back("202601011200 ~ Same start " + std::string(1, "aAbB"[rng() % 4]) +
                             std::to_string(rng() % 9) + " ~ " + std::to_string(rng() % 3) + " ~");
    cases.push_back(same);
    Lines many = dates(6000, 600);
    std::shuffle(many.begin(), many.end(), rng);
    cases.push_back({"many dates in no order", many});
    Lines half = Reference(dates(3000, 60));
    std::shuffle(half.begin() + 1500, half.end(), rng);
    cases.push_back({"in order up to the middle", half});
    for (const Case& c : cases) {
        SkedList list;
        list.Parse(Join(c.lines));
        EXPECT_EQ(list.Lines(), Reference(c.lines)) << c.what;
    }
}

TEST(SkedListTest, RemovingManyKeepsTheRestAndItsFields)
{
    const Lines lines = Reference(Tricky());
    SkedList list;
    list.Parse(Join(lines));
    Lines kept = lines;
    // Removing more than half of the text compacts what stays.
    while (kept.size() > 3) {
        list.Remove(1);
        kept.erase(kept.begin() + 1);
    }
    EXPECT_EQ(list.Lines(), kept);
    EXPECT_EQ(list.Serialise(), Join(kept));
    list.Add("203001010000 ~ Late ~ x ~");
    EXPECT_EQ(list.At(list.Count() - 1).key, "203001010000");
    EXPECT_EQ(list.At(list.Count() - 1).ListText(), "203001010000 ~ Late");
    EXPECT_EQ(list.FindDescription("LATE"), list.Count() - 1);
    EXPECT_EQ(list.At(0).key, "202512312359");
}

} // namespace
} // namespace talvoro
