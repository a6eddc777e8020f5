<%
-- A page of a book: the book's title, the page with its commands, the
-- previous / up / next / first-page links and the folding contents tree.
-- ?id= names the page (-B: the first page of book B; none: the first book
-- of the table), ?table= the book table, which must be registered (default
-- qvbook), ?lang= e, n, en or ne (both languages), kept for the session.
local frame = require("frame")
local sv = frame.Start{both = true}
local msg = frame.Msg

-- A table given by ?table= must be registered. Without an id the page
-- opens the table's first book.
local tbl = Request.QueryString("table"):lower()
local named = tbl ~= ""
if not named then tbl = "qvbook" end
local book = qvTome.Book()
local registered, first = true, "0"
if named or Request.Item("id") == "" then
  local first_book = book:FirstBookID(tbl)
  registered = first_book > 0
  if registered then first = "-" .. first_book end
end
if registered and tbl ~= "qvbook" then sv.TargetFileParam = "&table=" .. tbl end
%>
<a class="qvSkip" href="#qvContents"><%= msg("SiteSkipToContents") %></a>
<div class="qvMessages"><%
if registered then
  book:OpenPage(tbl, first)
  -- A section opens on its first page; a discussion or a bulletin board
  -- shows its own text with its replies or messages.
  local kind = book.GetPageType
  if kind ~= 2 and kind ~= 3 and kind ~= 4 then book:ReOpenSubPage() end
  book:OpenBook()
  -- The writes of a posted form or a command link, before the page shows
  -- (a new page redirects to itself here).
  book:UpdatePage()
end
%></div>
<% frame.Header{params = {{"table", tbl}, {"id", tostring(book.ID or "")}}, title = function() %>
  <p class="qvBookTitle"><% book:BookTitle() %></p>
<% end}
if not registered then
  Response.Write(msg(named and "SiteBadTable" or "SiteNoBooks"))
else
  local isEdit = not book.IsReaderOnly %>
<div class="qvLayout">
<main class="qvMain">
  <h1 class="qvPageTitle"><% book:PageTitle(1) %><% if sv.SecondLanguage ~= "" then %>
    <span class="qvSecondTitle"><% book:PageTitle(2) %></span><% end %></h1>
  <div class="qvPage"><% book:ShowPage() %></div>
  <nav class="qvNav">
    <span class="qvPrev"><% book:GoPrevious(msg("SitePrevious")) %></span>
    <span class="qvUp"><% book:GoUp(msg("SiteUp")) %></span>
    <span class="qvTop"><% book:GoTop(msg("SiteTop")) %></span>
    <span class="qvNext"><% book:GoNext(msg("SiteNext")) %></span>
  </nav><%
  if book.GetPageNo ~= "" and book.GetPageNo ~= nil then
    local where = msg("SitePageOf"):gsub("<qvTm%.PageNo>", tostring(book.GetPageNo))
    where = where:gsub("<qvTm%.PageNoTotal>", tostring(book.GetPageNoTotal)) %>
  <p class="qvPageNo"><%= where %></p><%
  end
  if isEdit then %>
  <div class="qvMenu"><h2><%= msg("SiteCommands") %></h2><% book:ListMenu() %>
    <div class="qvPageInfo"><% book:PageInfo() %></div></div><%
  end %>
  <details class="qvHelp"><summary><%= msg("SiteHelp") %></summary>
    <div class="qvHelpText"><% book:Help() %></div></details>
</main>
<aside class="qvContents" id="qvContents">
  <h2><%= msg("SiteContents") %></h2>
  <% book:ListContentsLevel(0, 0, isEdit) %>
</aside>
</div>
<% end %>
<% frame.Footer(function() book:ClosePage(true) end) %>
