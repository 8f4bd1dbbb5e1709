// What the About box shows on the Qt backend: the picture's pixels, the labels' fonts and texts
// as Qt draws them, and its one window among the application's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "about/AboutPicture.h"
#include "about/TfrmAbout.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/qt/NativeForm.h"
#include "platform/image/JpegDecoder.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Casts the native widget to QLabel unchecked, so it is used only on controls drawn as labels: the
// six texts and Image1.
QLabel* QLabelOf(const TControl& control) {
  return static_cast<QLabel*>(control.Native().widget.data());
}

// The form's top-level Qt window, whose title, activation and visibility these tests check.
QWidget* WindowOf(const TForm& form) { return NativeFormOf(form).window; }

class AboutDialogQtTest : public testing::Test {
 protected:
  // The tests build the form themselves, so OnCreate is called by hand after construction.
  void SetUp() override {
    Application->SetDialogs(dialogs);
    about = std::make_unique<TfrmAbout>(nullptr, AboutPictureJpeg());
    about->OnCreate(about.get());
  }

  // Counts the visible top-level widgets with exactly this title; a second About window would make
  // it 2.
  static int VisibleWindowsTitled(const QString& title) {
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && widget->windowTitle() == title) ++count;
    }
    return count;
  }

  // A failed ASSERT here ends only this void helper, not the calling test. qWaitForWindowActive
  // waits until Qt reports the window active.
  static void Activate(const TForm& form) {
    QApplication::setActiveWindow(WindowOf(form));
    ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(form)));
  }

  ScriptedDialogs dialogs;
  std::unique_ptr<TfrmAbout> about;
};

TEST_F(AboutDialogQtTest, WindowTitleIsTheCaption) {
  EXPECT_EQ(WindowOf(*about)->windowTitle(), "About Talmona 1.1b");
}

// Shown as decoded, and the same again once the box was closed and shown anew.
TEST_F(AboutDialogQtTest, ImageShowsTheDecodedPicture) {
  const Bitmap expected = DecodeJpeg(AboutPictureJpeg());
  about->Show();
  const QImage first = QLabelOf(*about->Image1)->pixmap().toImage();
  ASSERT_EQ(first.size(), QSize(157, 184));
  for (const QPoint point :
       {QPoint(0, 0), QPoint(156, 0), QPoint(78, 92), QPoint(20, 170), QPoint(156, 183)}) {
    // The decoded RGB is row-major, three bytes a pixel, 157 wide: (78, 92) starts at 3 × (92 ×
    // 157 + 78) = 43566.
    const size_t at = 3 * (static_cast<size_t>(point.y()) * 157 + point.x());
    EXPECT_EQ(first.pixel(point),
              qRgb(expected.rgb[at], expected.rgb[at + 1], expected.rgb[at + 2]))
        << point.x() << "," << point.y();
  }
  about->Close();
  // Closed twice over, by the form and by its Qt window, before a fresh Show must give the same
  // pixels.
  WindowOf(*about)->close();
  about->Show();
  EXPECT_EQ(QLabelOf(*about->Image1)->pixmap().toImage(), first);
  about->Close();
}

TEST_F(AboutDialogQtTest, LabelsAreSizedToTheirTextsAsTheFontDrawsThem) {
  for (const TLabel* label : {about->lblName, about->lblVersion, about->lblAuthor,
                              about->lblCallSign, about->lblContact, about->lblMembership}) {
    const QString text = QString::fromStdString(label->Caption());
    EXPECT_EQ(QLabelOf(*label)->text(), text);
    // At least Qt's advance for the text in the label's own font, so no text is clipped.
    EXPECT_GE(label->Width(), QLabelOf(*label)->fontMetrics().horizontalAdvance(text));
  }
}

TEST_F(AboutDialogQtTest, NameIsBoldAndLargerThanTheVersion) {
  const QFont name = QLabelOf(*about->lblName)->font();
  const QFont version = QLabelOf(*about->lblVersion)->font();
  EXPECT_TRUE(name.bold());
  // 32 pixels where the face fits the column; a wider stand-in face is drawn smaller.
  EXPECT_LE(name.pixelSize(), 32);
  EXPECT_GT(name.pixelSize(), version.pixelSize());
  EXPECT_FALSE(version.bold());
  EXPECT_EQ(version.pixelSize(), 11);
  // The name's label paints no background of its own.
  EXPECT_FALSE(QLabelOf(*about->lblName)->autoFillBackground());
}

TEST_F(AboutDialogQtTest, DamagedPictureShowsNothing) {
  // With no picture bytes at all, the label ends with a null pixmap and the form still builds.
  about = std::make_unique<TfrmAbout>(nullptr, std::span<const uint8_t>());
  about->OnCreate(about.get());
  EXPECT_TRUE(QLabelOf(*about->Image1)->pixmap().isNull());
}

TEST_F(AboutDialogQtTest, ShowingTwiceGivesOneWindowBroughtToTheFront) {
  TForm other(nullptr);
  other.SetCaption("another window");
  other.SetClientSize(100, 50);
  about->Show();
  other.Show();
  // The other window is made active first, so the second Show must raise a box that is already
  // visible.
  Activate(other);
  about->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(WindowOf(*about)));
  EXPECT_EQ(VisibleWindowsTitled("About Talmona 1.1b"), 1);
  about->Close();
}

}  // namespace
