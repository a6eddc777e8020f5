<%
-- The site's entry page: the banner and maintenance notice that Init
-- writes, a welcome, the courses of every registered book table that the
-- visitor may read (and, once logged in, edit), login, and the site's
-- pages. ?lang=n shows the second language (kept for the session).
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg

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

frame.Header{home = false, title = "qvTome " .. sv.Verion}
%>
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
<% for _, page in ipairs(frame.Pages()) do
     local icon = page.file == "default.lp" and "mark_current.gif" or "mark_page.gif" %>
  <li><img src="<%= sv.vImageDir .. icon %>" width="16" height="16" alt="">
    <a href="<%= page.href %>"><%= msg(page.key) %></a></li>
<% end %>
</ul>

<% frame.Footer() %>
