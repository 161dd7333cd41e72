/*
 * Builds the exact text an HTML report must open with, for tests to compare against: a fixed HTML
 * 4.01 Transitional head and style sheet, with four caller strings spliced in. The file name,
 * title and generator form the title element as "name - title - generator". The generator also
 * fills the GENERATOR meta tag, and the background becomes the body's CSS background value. Every
 * line ends in CR LF and is indented with tabs, and the text closes with the body tag followed by
 * one empty line.
 */
#ifndef EXPECTEDHTMLHEAD_H
#define EXPECTEDHTMLHEAD_H

#include <string>

// The head every HTML report starts with, as bytes on disk (UTF-8, CR LF), up to and with the
// body start. Kept apart from the program's own table so that a slip in either one shows.
inline std::string ExpectedHtmlHead(const std::string& fileName, const std::string& title,
                                    const std::string& generator, const std::string& background)
{
    // Adjacent literals join at compile time, so the first + joins a literal with fileName, and
    // every later piece is appended to a std::string. The arguments go in as given, with no
    // escaping: with fileName "list.html", title "Listing" and generator "G", the title element
    // reads list.html - Listing - G.
    return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\r\n"
           "<html>\r\n"
           "\t<head>\r\n"
           "\t\t<meta http-equiv=\"CONTENT-TYPE\" content=\"text/html; charset=UTF-8\">\r\n"
           "\t\t<title>" + fileName + " - " + title + " - " + generator + "</title>\r\n"
           "\t\t<meta name=\"GENERATOR\" content=\"" + generator + "\">\r\n"
           "\t\t<meta name=\"ROBOTS\" content=\"NOINDEX,NOFOLLOW\">\r\n"
           "\t\t<style type=\"text/css\">\r\n"
           "\t\t<!--\r\n"
           "\t\t\tbody { background:" + background + "; color:black; margin-left:80px;}\r\n"
           "\t\t\ttable { border: solid blue; border-width:1px; padding:0; border-spacing:0; margin-left:auto; margin-right:auto; text-align:center; float:left;}\r\n"
           "\t\t\ttable.nofrill { border: none;}\r\n"
           "\t\t\tTP,TD { border: solid black; border-width:1px; padding:2px;}\r\n"
           "\t\t\tTP.nofrill,TD.nofrill { border: none;}\r\n"
           "\t\t\tH1 { color: black; background: none; font-weight: bold; font-family: \"Arial\", sans-serif; font-size: 18pt; text-align:left; margin-top:0px; margin-bottom:6pt;}\r\n"
           "\t\t\tH2 { color: black; background: none; font-weight: bold; font-family: \"Arial\", sans-serif; font-size: 16pt; text-align:left; margin-top:6pt; margin-bottom:6pt; }\r\n"
           "\t\t\tH3 { color: black; background: none; font-weight: bold; font-family: \"Arial\", sans-serif; font-size: 10pt; text-align:left; margin-top:10pt; margin-bottom:1pt;}\r\n"
           "\t\t\tP { margin-top:2pt; margin-bottom:2pt; margin-left:6pt; margin-right:6pt; font-family: \"Arial\", sans-serif; font-size: 10pt; text-align:left; }\r\n"
           "\t\t\tTD P {text-align:left; }\r\n"
           "\t\t\tTD P.red {text-align:center; background-color:#e00000;}\r\n"
           "\t\t\tP.mid,TD P.mid {text-align:center; }\r\n"
           "\t\t\tP.top,TD P.top {text-align:center; font-size: 12pt; font-weight:bold;}\r\n"
           "\t\t\tP.ver {font-size: 8pt;}\r\n"
           "\t\t\tP.note {font-size: 8pt; width:700px; text-align:justify; }\r\n"
           "\t\t\tP.nomarg {margin-left:0px;}\r\n"
           "\t\t-->\r\n"
           "\t\t</style>\r\n"
           "\t</head>\r\n"
           "<body>\r\n\r\n";
}

#endif // EXPECTEDHTMLHEAD_H
