<%
-- The library: a catalogue record with its holdings (and, for members of a
-- lib_ group, the form that maintains them), or a section with the list of
-- its records; the previous / up / next links and the contents tree.
-- ?id= names the page (none: the first library book), ?lang= as in book.lp.
local sv = qvTome.SysVar()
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
sv.vMediaDir = "/media/"

local choices = {e = true, n = true, en = true, ne = true}
local choice = Request.QueryString("lang")
if choices[choice] then
  Session.Value("SiteLanguage", choice)
else
  choice = Session.Value("SiteLanguage")
  if not choices[choice] then choice = "e" end
end
sv.FirstLanguage = choice:sub(1, 1)
if #choice == 2 then sv.SecondLanguage = choice:sub(2, 2) end
local lang = sv.FirstLanguage
local function msg(key) return sv:GetSystemMsg(key) end

-- Without an id the page opens the first library book.
local registered, first = true, "0"
if Request.Item("id") == "" then
  local books = qvTome.AspProc():dbGetTable("qvAuthBook", "ID",
      "where dbTableName='qvlibrary' and dbGroup<>255 order by dbOrder, ID")
  registered = qvTome.IsArray(books)
  if registered then first = "-" .. tostring(math.tointeger(tonumber(books(0, 0)))) end
end

local function here(params)
  local query = "library.lp?"
  for i, p in ipairs(params) do
    query = query .. (i > 1 and "&" or "") .. p[1] .. "=" .. Server.URLEncode(p[2])
  end
  return Server.HTMLEncode(query)
end
%>
<body>
<a class="qvSkip" href="#qvContents"><%= msg("SiteSkipToContents") %></a>
<div class="qvMessages"><%
local book = qvTome.Book()
if registered then
  book:OpenPage("qvlibrary", first)
  book:OpenBook()
end
local id = tostring(book.ID or "")
%></div>
<div class="qvHeader">
  <nav class="qvTopBar">
    <a href="default.lp"><%= msg("SiteHome") %></a>
    <span class="qvLanguages">
      <a href="<%= here({{"id", id}, {"lang", "e"}}) %>"><%= msg("SiteLanguageE") %></a> |
      <a href="<%= here({{"id", id}, {"lang", "n"}}) %>"><%= msg("SiteLanguageN") %></a> |
      <a href="<%= here({{"id", id}, {"lang", lang == "e" and "en" or "ne"}}) %>"><%=
        msg("SiteLanguageBoth") %></a>
    </span>
    <span class="qvLogin"><% if sv:hasLogin() then %>
      <%= Server.HTMLEncode(sv:GetUserName()) %> |
      <a href="login.lp?logout=1"><%= msg("SiteLogout") %></a><% else %>
      <a href="login.lp"><%= msg("SiteLoginTitle") %></a><% end %></span>
  </nav>
  <p class="qvBookTitle"><% book:BookTitle() %></p>
</div>
<% if not registered then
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
  <div class="qvMenu"><h2><%= msg("SiteCommands") %></h2><% book:ListMenu() %></div><%
  end %>
</main>
<aside class="qvContents" id="qvContents">
  <h2><%= msg("SiteContents") %></h2>
  <% book:ListContentsLevel(0, 0, isEdit) %>
</aside>
</div>
<% end %>
<div class="qvFooter"><% book:ClosePage(true) %></div>
</body>
</html>
