<%
-- The media files of a page: the upload form with a button that makes a new
-- page from the upload, and the page's files with their download and delete
-- links. Reached from a page's command menu ("MenuUploadFiles"). ?table=
-- names the book table (default qvbook), which must be registered, ?id= the
-- page. Uploading and deleting need the book's upload right; the list is
-- shown to its authors and editors.
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg

local tbl = Request.QueryString("table"):lower()
if tbl == "" then tbl = "qvbook" end
local book = qvTome.Book()
local registered = book:FirstBookID(tbl) > 0
if registered and tbl ~= "qvbook" then sv.TargetFileParam = "&table=" .. tbl end
%>
<div class="qvMessages"><%
if registered then
  book:OpenPage(tbl, "0")
  book:OpenBook()
end
%></div>
<% frame.Header{params = {{"table", tbl}, {"id", tostring(book.ID or "")}},
                title = msg("SiteUploadTitle")} %>
<main class="qvMain qvUpload">
<% if not registered then
  Response.Write(msg("SiteBadTable"))
else
  local back = "book.lp?table=" .. Server.URLEncode(tbl) .. "&id=" ..
               Server.URLEncode(tostring(book.ID or "")) %>
  <h2 class="qvPageTitle"><% book:PageTitle(1) %></h2>
  <p class="qvBack"><a href="<%= Server.HTMLEncode(back) %>"><%= msg("SiteUploadBack") %></a></p>
  <div class="qvFiles"><% book:FilesUpload(msg("SiteUploadNewPage")) %></div>
<% end %>
</main>
<% frame.Footer(function() book:ClosePage(false) end) %>
