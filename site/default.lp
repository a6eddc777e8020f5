<%
-- The site's entry page: the banner and maintenance notice that Init
-- writes, a welcome, the courses of every registered book table that the
-- visitor may read (and, once logged in, edit), login, and the site's
-- pages. ?lang=n shows the second language (kept for the session).
local sv = qvTome.SysVar()
-- A notice for every page during maintenance, written by Init, e.g.
-- sv.MaintenanceMsg = '<p class="qvNotice">The site is read-only today.</p>'
sv.MaintenanceMsg = ""
%><!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>qvTome</title>
<link rel="stylesheet" href="site.css">
<% sv:Init("qvtome") %>
</head>
<%
sv.vImageDir = "images"
local choice = Request.QueryString("lang")
if choice == "e" or choice == "n" then
  Session.Value("SiteLanguage", choice)
else
  choice = (Session.Value("SiteLanguage") or ""):sub(1, 1)
end
if choice ~= "" then sv.FirstLanguage = choice end
local lang = sv.FirstLanguage  -- always "e" or "n"
local function msg(key) return sv:GetSystemMsg(key) end

-- The pages of the site with the message keys of their names.
local pages = {
  {file = "default.lp", key = "SiteHome"},
  {file = "messages.lp", key = "SiteMessagesTitle"},
  {file = "login.lp", key = "SiteLoginTitle"},
  {file = "msgedit.lp", key = "SiteMsgEditTitle"},
  {file = "msgorder.lp", key = "SiteMsgOrderTitle"},
  {file = "diagnostics.lp", key = "SiteDiagnosticsTitle"},
}


-- The registered book tables, the course tables first; each lists through
-- its own page script.
local ap = qvTome.AspProc()
local headings = {qvbook = "SiteCourses", qvlibrary = "SiteLibraries",
                  qvglossary = "SiteGlossaries", qvmedia = "SiteMediaBooks"}
local tables, seen = {"qvbook", "qvlibrary", "qvglossary", "qvmedia"}, {}
local rows = ap:dbGetTable("qvAuthBook", "dbTableName", "order by dbTableName")
if qvTome.IsArray(rows) then
  for i = 0, qvTome.UBound(rows, 2) do seen[(rows(0, i) or ""):lower()] = true end
end
for name in pairs(seen) do
  if not headings[name] and name:match("^[%a_][%w_]*$") then tables[#tables + 1] = name end
end

local function UseTable(name)
  sv.TargetFile = name == "qvlibrary" and "library.lp" or "book.lp"
  sv.TargetFileParam = (name == "qvbook" or name == "qvlibrary") and "" or "&table=" .. name
end
%>
<body>
<div class="qvHeader">
  <nav class="qvTopBar">
    <span class="qvLanguages"><a href="default.lp?lang=e"><%= msg("SiteLanguageE") %></a> |
      <a href="default.lp?lang=n"><%= msg("SiteLanguageN") %></a></span>
    <span class="qvLogin"><% if sv:hasLogin() then %>
      <a href="login.lp?logout=1&amp;lang=<%= lang %>"><%= msg("SiteLogout") %></a><% else %>
      <a href="login.lp?lang=<%= lang %>"><%= msg("SiteLoginTitle") %></a><% end %></span>
  </nav>
  <h1>qvTome <%= sv.Verion %></h1>
</div>

<p class="qvUser"><%= msg("dbUserID") %>:
  <%= sv:hasLogin() and Server.HTMLEncode(sv:GetUserName()) or msg("msgAnonymousUserName") %></p>
<%= msg("SiteWelcome") %>

<% for _, name in ipairs(tables) do
     if seen[name] then UseTable(name) %>
<section class="qvCourses">
  <h2><%= headings[name] and msg(headings[name]) or Server.HTMLEncode(name) %></h2>
  <% qvTome.Book():ListCourses(name) %>
</section>
<%   end
   end
   if sv:hasLogin() then UseTable("qvbook") %>
<section class="qvCourses qvEditable">
  <h2><%= msg("SiteEditableBooks") %></h2>
  <% qvTome.Book():ListCourses("qvbook", true) %>
</section>
<% end %>

<ul class="qvPages">
<% for _, page in ipairs(pages) do
     local icon = page.file == "default.lp" and "mark_current.gif" or "mark_page.gif" %>
  <li><img src="<%= sv.vImageDir .. icon %>" width="16" height="16" alt="">
    <a href="<%= page.file %>?lang=<%= lang %>"><%= msg(page.key) %></a></li>
<% end %>
</ul>

<div class="qvFooter"><%= msg("msgPageFoot") %></div>
</body>
</html>
