<%
-- The library: a catalogue record with its holdings (and, for members of a
-- lib_ group, the form that maintains them), or a section with the list of
-- its records; the previous / up / next links and the contents tree.
-- ?id= names the page (none: the first library book), ?lang= as in book.lp.
local frame = require("frame")
local sv = frame.Start{both = true}
local msg = frame.Msg

-- Without an id the page opens the first library book.
local book = qvTome.Book()
local registered, first = true, "0"
if Request.Item("id") == "" then
  local first_book = book:FirstBookID("qvlibrary")
  registered = first_book > 0
  if registered then first = "-" .. first_book end
end
%>
<a class="qvSkip" href="#qvContents"><%= msg("SiteSkipToContents") %></a>
<div class="qvMessages"><%
if registered then
  book:OpenPage("qvlibrary", first)
  book:OpenBook()
  -- The writes of a posted form or a command link, before the page shows;
  -- a title like others' gives the duplicate dialogue in the page.
  book:UpdatePage()
end
%></div>
<% frame.Header{params = {{"id", tostring(book.ID or "")}}, title = function() %>
  <p class="qvBookTitle"><% book:BookTitle() %></p>
<% end}
if not registered then
  Response.Write(msg("SiteNoBooks"))
else
  local isEdit = not book.IsReaderOnly %>
<div class="qvLayout">
<main class="qvMain">
  <h1 class="qvPageTitle"><% book:PageTitle(1) %><% if sv.SecondLanguage ~= "" then %>
    <span class="qvSecondTitle"><% book:PageTitle(2) %></span><% end %></h1>
  <div class="qvPage qvRecord"><% book:ShowPage() %></div><%
  if book.hasSubPage and not book.HasError then %>
  <div class="qvRecords"><% book:ListContents(0, 1, isEdit, false) %></div><%
  end %>
  <nav class="qvNav">
    <span class="qvPrev"><% book:GoPrevious(msg("SitePrevious")) %></span>
    <span class="qvUp"><% book:GoUp(msg("SiteUp")) %></span>
    <span class="qvNext"><% book:GoNext(msg("SiteNext")) %></span>
  </nav><%
  if isEdit then %>
  <div class="qvMenu"><h2><%= msg("SiteCommands") %></h2><% book:ListMenu() %>
    <div class="qvPageInfo"><% book:PageInfo() %></div></div><%
  end %>
</main>
<aside class="qvContents" id="qvContents">
  <h2><%= msg("SiteContents") %></h2>
  <% book:ListContentsLevel(0, 0, isEdit) %>
</aside>
</div>
<% end %>
<% frame.Footer(function() book:ClosePage(true) end) %>
