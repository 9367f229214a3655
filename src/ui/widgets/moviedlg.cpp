/*
 * Plays an animation for as long as the dialog lives. Qt stacks override cursors, so the one set
 * in the constructor must be matched by the restore in the destructor.
 */
#include "ui/widgets/moviedlg.h"

#include "ui_moviedlg.h"

#include <QGuiApplication>
#include <QMovie>

MovieDlg::MovieDlg(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::MovieDlg>()),
      m_movie(new QMovie(QStringLiteral(":/images/add-transform-w.gif")))
{
    m_ui->setupUi(this);
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    m_ui->m_movieLabel->setMovie(m_movie);
    m_movie->start();
    adjustSize();
}

MovieDlg::~MovieDlg()
{
    delete m_movie;
    QGuiApplication::restoreOverrideCursor();
}
