#pragma once

#include <QList>
#include <QString>

namespace quotarium {

// A web page the program offers: the name of its main-menu item, its caption and its fixed address.
struct WebPageLink {
    QString menuItem;
    QString caption;
    QString address;
};

// The product family's site: the address its about box shows; the maker's pages hang below it.
QString ProjectSiteAddress();

// The six online speech-recognition pages, in the order of the menu "사이트" and of the card editor's
// list of speech pages. The same address serves both.
const QList<WebPageLink>& SpeechRecognitionPages();
// The maker's three pages, in the order of the menu: home page, blog, the product family's page.
const QList<WebPageLink>& MakerPages();

} // namespace quotarium
