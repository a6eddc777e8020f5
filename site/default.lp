<%
-- The site's entry page: the banner and maintenance notice that Init
-- writes, a welcome built from system messages, and the site's pages.
-- ?lang=n shows the second language.
local sv = qvTome.SysVar()
-- A notice for every page during maintenance, written by Init, e.g.
-- sv.MaintenanceMsg = '<p class="qvNotice">The site is read-only today.</p>'
sv.MaintenanceMsg = ""
%><!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>qvTome</title>
<link rel="stylesheet" href="site.css">
<% sv:Init("qvtome") %>
</head>
<%
sv.vImageDir = "images"
if Request.QueryString("lang") ~= "" then sv.FirstLanguage = Request.QueryString("lang") end
local lang = sv.FirstLanguage  -- always "e" or "n"

-- The pages of the site, with their names in both languages.
local pages = {
  {file = "default.lp", e = "Home", n = "Startpagina"},
  {file = "messages.lp", e = "System messages", n = "Systeemberichten"},
}
%>
<body>
<div class="qvHeader">
  <span class="qvLanguages"><a href="default.lp?lang=e">English</a> |
    <a href="default.lp?lang=n">Nederlands</a></span>
  <h1>qvTome <%= sv.Verion %></h1>
</div>

<p class="qvUser"><%= sv:GetSystemMsg("dbUserID") %>:
  <%= sv:GetSystemMsg("msgAnonymousUserName") %></p>

<ul class="qvPages">
<% for _, page in ipairs(pages) do
     local icon = page.file == "default.lp" and "mark_current.gif" or "mark_page.gif" %>
  <li><img src="<%= sv.vImageDir .. icon %>" width="16" height="16" alt="">
    <a href="<%= page.file %>?lang=<%= lang %>"><%= page[lang] %></a></li>
<% end %>
</ul>

<div class="qvFooter"><%= sv:GetSystemMsg("msgPageFoot") %></div>
</body>
</html>
