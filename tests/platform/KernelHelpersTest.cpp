// Strings, arithmetic, text conversion, movable memory and events of the kernel layer.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Reduces a comparison result to -1, 0 or 1, since only its sign is checked; 7 gives 1 - 0 = 1, -3
// gives 0 - 1 = -1.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

TEST(CrtStrings, CaseInsensitiveComparesFoldAsciiOnly)
{
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"KQ2301.x", "kq2301.X", 0}, {"abc", "abd", -1}, {"B", "a", 1}, {"abc", "ab", 1},
        {"_", "a", -1}, // folding to lower case puts "_" before letters
        {"\xC3\x89", "\xC3\xA9", -1}, // bytes above ASCII compare as they are
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(Sign(_stricmp(c.a, c.b)), c.sign);
        EXPECT_EQ(Sign(stricmp(c.a, c.b)), c.sign);
        // lstrcmpiA is compared with the sign itself, so it must return exactly -1, 0 or 1.
        EXPECT_EQ(lstrcmpiA(c.a, c.b), c.sign);
    }
    // Over 8 characters both read "Language" without regard to case; the ninth sets "X" against
    // the terminating zero.
    EXPECT_EQ(_strnicmp("Language", "LANGUAGEX", 8), 0);
    EXPECT_NE(strnicmp("Language", "LANGUAGEX", 9), 0);
    char text[] = "Fish\\KQ.PLS";
    EXPECT_STREQ(_strlwr(text), "fish\\kq.pls");
}

TEST(CrtStrings, SnprintfReportsTruncationAndStillTerminates)
{
    char buffer[8];
    // "ab\cd" is 5 characters and fits in 8; 123456789 needs 9 characters, so -1 comes back with
    // the first seven digits and a terminating zero.
    EXPECT_EQ(_snprintf(buffer, sizeof(buffer), "%s\\%s", "ab", "cd"), 5);
    EXPECT_STREQ(buffer, "ab\\cd");
    EXPECT_EQ(_snprintf(buffer, sizeof(buffer), "%d", 123456789), -1);
    EXPECT_STREQ(buffer, "1234567");
}

TEST(Kernel, MulDivRoundsHalvesAwayFromZero)
{
    // Traced: 12*96/72 = 1152/72 = 16; 30/4 = 7.5 rounds to 8 and -7.5 to -8; 1/3 gives 0 and 2/3
    // gives 1; 0x7FFFFFFF*2/1 does not fit in 32 bits and gives -1, as does a zero denominator.
    const struct {
        int number, numerator, denominator, result;
    } cases[] = {
        {12, 96, 72, 16},
        {10, 3, 4, 8}, // 7.5
        {-10, 3, 4, -8}, // -7.5
        {10, -3, -4, 8},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {0x7FFFFFFF, 2, 2, 0x7FFFFFFF}, // the product passes 32 bits, the result does not
        {0x7FFFFFFF, 2, 1, -1},
        {5, 5, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result)
            << c.number << " " << c.numerator << " " << c.denominator;
}

TEST(Kernel, Utf8AndUtf16ConvertBothWays)
{
    const struct {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"Tidemere", u"Tidemere"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC\xE3\x81\xBF\xE4\xB8\xAD", u"\u8AAD\u307F\u8FBC\u307F\u4E2D"},
        {"\xF0\x9D\x84\x9E", u"\U0001D11E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        const int length = static_cast<int>(std::strlen(c.utf8));
        // A null buffer of size 0 asks for the count needed; with an explicit length no
        // terminating zero is counted, and the four UTF-8 bytes of U+1D11E give two UTF-16 units.
        const int wide = MultiByteToWideChar(CP_UTF8, 0, c.utf8, length, nullptr, 0);
        ASSERT_EQ(wide, static_cast<int>(c.utf16.size()));
        std::u16string converted(static_cast<size_t>(wide), u'\0');
        // The ANSI code page and CP_THREAD_ACP must convert exactly as UTF-8, since the results
        // are checked against the UTF-8 cases.
        EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, c.utf8, length, &converted[0], wide), wide);
        EXPECT_EQ(converted, c.utf16);
        char back[32] = {};
        // With -1 as the input length the terminating zero is converted and counted, hence length
        // + 1.
        const int narrow = WideCharToMultiByte(
            CP_THREAD_ACP, 0, c.utf16.c_str(), -1, back, sizeof(back), nullptr, nullptr);
        EXPECT_EQ(narrow, length + 1) << "with the terminating zero";
        EXPECT_STREQ(back, c.utf8);
    }
}

TEST(Kernel, TextConversionRefusesSmallBuffersAndReplacesBadInput)
{
    WCHAR out[4];
    // "abcdef" and its zero need 7 units but only 4 are given, so the call returns 0.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abcdef", -1, out, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Of the 4 bytes, 0xFF is invalid and becomes U+FFFD, "a" passes, and the cut-off sequence E3
    // 81 becomes two U+FFFD.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0,
                  "\xFF"
                  "a\xE3\x81",
                  4, out, 4),
        4);
    EXPECT_EQ(std::u16string(out, 4),
        u"\uFFFD"
        u"a\uFFFD\uFFFD");
    // A lone high surrogate becomes U+FFFD (EF BF BD), then "x" and the zero: 5 bytes.
    const WCHAR lone[] = {0xD800, u'x', 0};
    char narrow[8] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, -1, narrow, sizeof(narrow), nullptr, nullptr), 5);
    EXPECT_STREQ(narrow, "\xEF\xBF\xBDx");
}

TEST(Kernel, MovableMemoryLocksAndFrees)
{
    // GHND memory is movable and zero-filled; a second lock returns the same pointer and is
    // counted, so the first unlock leaves one lock.
    HGLOBAL movable = GlobalAlloc(GHND, 16);
    ASSERT_NE(movable, nullptr);
    EXPECT_EQ(GlobalSize(movable), 16u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(movable));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0] | bytes[15], 0) << "zero-filled";
    EXPECT_NE(static_cast<void*>(bytes), movable) << "a movable handle is no pointer";
    EXPECT_EQ(GlobalLock(movable), bytes);
    EXPECT_TRUE(GlobalUnlock(movable)) << "still locked once";
    // The last unlock returns FALSE with NO_ERROR, which means fully unlocked, not failed.
    EXPECT_FALSE(GlobalUnlock(movable));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    // GlobalFree returns null on success; given a freed handle it returns that handle, and locking
    // one gives null.
    EXPECT_EQ(GlobalFree(movable), nullptr);
    EXPECT_EQ(GlobalFree(movable), movable) << "a freed handle is refused";
    EXPECT_EQ(GlobalLock(movable), nullptr);

    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
    EXPECT_EQ(GlobalLock(fixed), fixed) << "a fixed block's handle is its memory";
    EXPECT_EQ(GlobalFree(fixed), nullptr);
}

TEST(Kernel, EventsCloseOnce)
{
    HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(CloseHandle(event));
    // The handle is gone after the first close, so the second fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}
