/*
 * Gives a new tab page an Alt key. TakenKeys collects, upper-cased, the first underlined letter of
 * each existing tab caption. KeyedCaption then puts "&" before the caption's first ASCII letter or
 * digit not among those, and doubles the caption's own "&"s.
 */
#include "widgets/AddKeyedPage.h"

#include <QString>
#include <QTabWidget>

namespace {

bool CanBeKey(QChar letter)
{
    return letter.unicode() < 128 && letter.isLetterOrNumber();
}

// The letters the captions of tabs underline, in upper case.
QString TakenKeys(const QTabWidget *tabs)
{
    QString taken;
    for (int i = 0; i < tabs->count(); ++i) {
        const QString text = tabs->tabText(i);
        // A "&&" pair shows a plain "&", so the search resumes past it: in "A&&B &C" the pair at 1
        // is skipped and "C" is taken.
        for (qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'&', at + 2)) {
            if (text.at(at + 1) != u'&') {
                taken += text.at(at + 1).toUpper();
                break;
            }
        }
    }
    return taken;
}

} // namespace

QString KeyedCaption(const QString &caption, const QString &taken)
{
    QString keyed;
    bool underlined = false;
    for (const QChar letter : caption) {
        if (!underlined && CanBeKey(letter) && !taken.contains(letter, Qt::CaseInsensitive)) {
            keyed += u'&';
            underlined = true;
        }
        keyed += letter;
        if (letter == u'&')
            keyed += u'&';
    }
    return keyed;
}

int AddKeyedPage(QTabWidget *tabs, QWidget *page, const QString &caption)
{
    return tabs->addTab(page, KeyedCaption(caption, TakenKeys(tabs)));
}
