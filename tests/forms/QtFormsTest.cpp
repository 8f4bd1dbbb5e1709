// What the form toolkit does only on its Qt backend; what it does on every backend is in
// FormsContractTest.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "platform/forms/qt/DeferredIconStyle.h"
#include "platform/forms/qt/FontSetup.h"
#include "platform/forms/qt/QtDialogService.h"

namespace {

TEST(QtDialogServiceTest, InputBoxKeepsTheFirstLineOfPastedText) {
  QTimer::singleShot(0, [] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    auto* edit = box->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QGuiApplication::clipboard()->setText("TU 73\r\nPTTPort=None");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(QtDialogService().InputBox("Button description", "Description:", "CQ"), "TU 73");
}

// The set-up's thread ends with it whether or not the application was ever made (one whose
// platform fails to load never is), and a text waiting for the configuration goes on once read.
TEST(FontSetupTest, EndsWithOrWithoutTheApplicationAndReleasesTheWaitingText) {
  for (const bool applicationMade : {false, true}) {
    SCOPED_TRACE(applicationMade ? "application made" : "no application");
    FontSetup setup;
    if (applicationMade) setup.ApplicationMade();
    FontSetup::AwaitConfiguration();
    setup.Finish();
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
  }
  // With no set-up under way a text does not wait.
  FontSetup::AwaitConfiguration();
}

// A menu bar whose items do not fit shows the base style's arrow, loaded when it is first drawn.
TEST(DeferredIconStyleTest, ExtensionArrowIsTheBaseStylesOnceDrawn) {
  DeferredIconStyle style;
  const QStyle::StandardPixmap arrow = QStyle::SP_ToolBarHorizontalExtensionButton;
  const QIcon deferred = style.standardIcon(arrow);
  const QIcon base = style.baseStyle()->standardIcon(arrow);
  ASSERT_FALSE(base.isNull());
  EXPECT_FALSE(deferred.isNull());
  EXPECT_EQ(deferred.availableSizes(), base.availableSizes());
  EXPECT_EQ(deferred.pixmap(16).toImage(), base.pixmap(16).toImage());
  EXPECT_EQ(QIcon(deferred).pixmap(16, QIcon::Disabled).toImage(),
            base.pixmap(16, QIcon::Disabled).toImage());
}

}  // namespace
