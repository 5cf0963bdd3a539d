/*
 * Tests the path and loading helpers behind a picture buffer: how a path's extension is cut and
 * mapped to a file type, how a height is rounded to one of two picture classes, and how a load
 * result is applied to a buffer. Loads read fixture files and copies written into a temporary
 * folder. applyPictureLoad is checked to change the buffer only when the load succeeded.
 */
#include "picture/picture_buffer.h"
#include "picture/picture_file.h"
#include "picture_test_util.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace pelmora;

namespace {

// One table row: the full path, the suffix fileSuffix must return for it, and the type
// pictureFileTypeOf must give.
struct SuffixCase
{
    const char *path;
    const char *suffix;
    PictureFileType type;
};

class FileSuffixTest : public ::testing::TestWithParam<SuffixCase>
{
};

// photo.jpeg shows the three-letter cut: its suffix stops at .jpe, which matches no type.
// my.pics/logo shows that the last dot is taken even when it sits in a folder name. A trailing dot
// gives the suffix "." alone.
TEST_P(FileSuffixTest, TakesTheLastDotAndAtMostThreeMore)
{
    const SuffixCase &c = GetParam();
    EXPECT_EQ(fileSuffix(QString::fromUtf8(c.path)), QString::fromUtf8(c.suffix));
    EXPECT_EQ(pictureFileTypeOf(QString::fromUtf8(c.path)), c.type);
}

INSTANTIATE_TEST_SUITE_P(Paths, FileSuffixTest, ::testing::Values(
    SuffixCase{"/home/u/logo.gif", ".gif", PictureFileType::Image},
    SuffixCase{"/home/u/logo.Gif", ".Gif", PictureFileType::Image},
    SuffixCase{"/home/u/logo.GIF", ".GIF", PictureFileType::Image},
    SuffixCase{"/home/u/photo.jpg", ".jpg", PictureFileType::Image},
    SuffixCase{"/home/u/photo.jpeg", ".jpe", PictureFileType::Unknown},
    SuffixCase{"/home/u/a.b.bmp", ".bmp", PictureFileType::Image},
    SuffixCase{"/home/u/my.pics/logo", ".pic", PictureFileType::Unknown},
    SuffixCase{"/home/u/logo", "", PictureFileType::Unknown},
    SuffixCase{"/home/u/op.nol", ".nol", PictureFileType::LogoFile},
    SuffixCase{"/home/u/GROUP.NGG", ".NGG", PictureFileType::LogoFile},
    SuffixCase{"/home/u/logo.png", ".png", PictureFileType::Unknown},
    SuffixCase{"/home/u/trailing.", ".", PictureFileType::Unknown}),
    [](const ::testing::TestParamInfo<SuffixCase> &row) {
        // substr(8) drops the shared /home/u/ prefix. gtest accepts only letters, digits and
        // underscores in test names, so other characters become _. The row index is appended so
        // that two paths mapping to the same name stay distinct.
        std::string name = std::string(row.param.path).substr(8);
        for (char &c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name + "_" + std::to_string(row.index);
    });

TEST(PictureSizeClass, DependsOnTheHeightAlone)
{
    // Any height up to 14 rounds to 14, and anything above rounds to 28. The kind then follows
    // from that class alone.
    EXPECT_EQ(pictureHeightClass(1), 14);
    EXPECT_EQ(pictureHeightClass(14), 14);
    EXPECT_EQ(pictureHeightClass(15), 28);
    EXPECT_EQ(pictureHeightClass(4000), 28);
    EXPECT_EQ(pictureKindFor(14), PictureKind::Small);
    EXPECT_EQ(pictureKindFor(28), PictureKind::Large);
}

TEST(LoadPictureFile, AcceptsTheExtensionInAnyLetterCase)
{
    test::TempFolder folder;
    // The folder is made so that my.pics/logo can be written below it; the folder name has a dot,
    // while the file's own name has none.
    QDir().mkpath(folder.file(QStringLiteral("my.pics")));
    QFile source(test::picturePath("diagonals_80x14.gif"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    // The same GIF bytes, under names whose last suffix is gif in any letter case, all load at
    // height 14.
    for (const char *name : {"logo.gif", "logo.Gif", "logo.GIF", "a.b.gif"}) {
        folder.write(QString::fromLatin1(name), bytes);
        const PictureLoad load = loadPictureFile(folder.file(QString::fromLatin1(name)));
        EXPECT_EQ(load.status, PictureLoadStatus::Loaded) << name;
        EXPECT_EQ(load.height, 14) << name;
    }
    // The same bytes that loaded above are refused here by name: .jpeg cuts to .jpe, and
    // my.pics/logo has no suffix of its own.
    for (const char *name : {"photo.jpeg", "my.pics/logo"}) {
        folder.write(QString::fromLatin1(name), bytes);
        EXPECT_EQ(loadPictureFile(folder.file(QString::fromLatin1(name))).status, PictureLoadStatus::UnknownFormat)
            << name;
    }
}

TEST(LoadPictureFile, AFailedLoadKeepsTheBuffer)
{
    PictureBuffer buffer;
    // 1008 is 72 columns by 14 rows, one character per pixel.
    buffer.bits = QString(1008, u'1');
    buffer.kind = PictureKind::Small;
    buffer.messageText = QStringLiteral("Hi");

    // After each failed load, the buffer must still hold the all-ones picture.
    for (const char *name : {"not_a_picture.gif", "missing.nol", "slope.txt"}) {
        const PictureLoad load = loadPictureFile(test::picturePath(name));
        EXPECT_FALSE(load.loaded()) << name;
        applyPictureLoad(buffer, load);
        EXPECT_EQ(buffer.bits, QString(1008, u'1')) << name;
    }

    // A 15-row picture rounds up to the large class, 72 × 28 = 2016 bits. The message text set
    // earlier is left alone.
    applyPictureLoad(buffer, loadPictureFile(test::picturePath("row1_72x15.gif")));
    EXPECT_EQ(buffer.bits.size(), 2016);
    EXPECT_EQ(buffer.kind, PictureKind::Large);
    EXPECT_EQ(buffer.messageText, QStringLiteral("Hi"));

    applyPictureLoad(buffer, loadPictureFile(test::picturePath("slope.ngg")));
    EXPECT_EQ(buffer.bits, test::bitsWhere(14, test::slope));
    EXPECT_EQ(buffer.kind, PictureKind::Small);
}

} // namespace
