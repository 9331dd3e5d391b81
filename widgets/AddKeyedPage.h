#pragma once

class QString;
class QTabWidget;
class QWidget;

// Adds page to tabs under caption with one of its letters underlined: the first letter (A-Z or a
// digit) no other page of tabs has taken, so Alt with that letter brings the page to front. A
// caption whose letters are all taken gets none; an "&" of the caption is shown as it is.
// Returns the page's index.
int AddKeyedPage(QTabWidget *tabs, QWidget *page, const QString &caption);

// caption with "&" before its first letter not in taken (compared without case), and every "&" of
// its own doubled so that it shows.
QString KeyedCaption(const QString &caption, const QString &taken);
