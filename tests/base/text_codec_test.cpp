#include "base/text_codec.h"
#include "base/text_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

TEST(TextCodec, Windows1252BothWays)
{
    EXPECT_EQ(codec::fromWindows1252(QByteArray("\x80\xe9\x9f\x81", 4)), QString::fromUtf8("€éŸ\u0081"));
    EXPECT_EQ(codec::toWindows1252(QString::fromUtf8("€é Ÿ")), QByteArray("\x80\xe9\x20\x9f"));
    EXPECT_EQ(codec::toWindows1252(QString::fromUtf8("Ω日")), QByteArray("??"));
}

TEST(TextCodec, FilesAreUtf8OrElseWindows1252)
{
    EXPECT_EQ(codec::decodeTextFile(QByteArray("J\xc3\xb6rg")), QString::fromUtf8("Jörg"));
    EXPECT_EQ(codec::decodeTextFile(QByteArray("J\xf6rg")), QString::fromUtf8("Jörg"));
}

TEST(TextFile, LinesAndAtomicCrLfWrites)
{
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\nb\nc\rd\r\n")),
              QStringList({QStringLiteral("a"), QString(), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    test::TempFolder folder;
    ASSERT_TRUE(writeTextFileAtomically(folder.file(QStringLiteral("x.dat")),
                                        {QStringLiteral("Åsa | 46 8 1234567"), QString()}));
    EXPECT_EQ(folder.read(QStringLiteral("x.dat")), QByteArray("\xc3\x85sa | 46 8 1234567\r\n\r\n"));
    EXPECT_FALSE(writeTextFileAtomically(folder.file(QStringLiteral("missing/x.dat")), {QStringLiteral("a")}));
}

} // namespace
