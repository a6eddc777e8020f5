<%
-- A page of a book: the book's title, the page with its commands, the
-- previous / up / next / first-page links and the folding contents tree.
-- ?id= names the page (-B: the first page of book B; none: the first book
-- of the table), ?table= the book table, which must be registered (default
-- qvbook), ?lang= e, n, en or ne (both languages), kept for the session.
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

-- Languages: the choice of ?lang= is remembered, so that the links the
-- book writes (which carry only the page id) keep it.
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

-- A table given by ?table= must be a plain name and registered: it becomes
-- part of SQL. Without an id the page opens the table's first book.
local tbl = Request.QueryString("table"):lower()
local named = tbl ~= ""
if not named then tbl = "qvbook" end
local registered, first = true, "0"
if named or Request.Item("id") == "" then
  local books = nil
  if tbl:match("^[%a_][%w_]*$") then
    books = qvTome.AspProc():dbGetTable("qvAuthBook", "ID", "where dbTableName='" .. tbl ..
                                        "' and dbGroup<>255 order by dbOrder, ID")
  end
  registered = qvTome.IsArray(books)
  if registered then first = "-" .. tostring(math.tointeger(tonumber(books(0, 0)))) end
end
if registered and tbl ~= "qvbook" then sv.TargetFileParam = "&table=" .. tbl end

local function here(params)
  local query = "book.lp?table=" .. tbl
  for _, p in ipairs(params) do query = query .. "&" .. p[1] .. "=" .. Server.URLEncode(p[2]) end
  return Server.HTMLEncode(query)
end
%>
<body>
<a class="qvSkip" href="#qvContents"><%= msg("SiteSkipToContents") %></a>
<div class="qvMessages"><%
local book = qvTome.Book()
if registered then
  book:OpenPage(tbl, first)
  -- A section opens on its first page; a discussion or a bulletin board
  -- shows its own text with its replies or messages.
  local kind = book.GetPageType
  if kind ~= 2 and kind ~= 3 and kind ~= 4 then book:ReOpenSubPage() end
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
