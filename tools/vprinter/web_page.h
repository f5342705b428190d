// The browser view's page: its HTML, script and style, served from the program itself (nothing is
// loaded from elsewhere), and the content security policy that says so.
#pragma once

namespace zolt::vprinter::web_page {

extern const char content_security_policy[];
extern const char index_html[];
extern const char app_js[];
extern const char app_css[];

}  // namespace zolt::vprinter::web_page
