<%
-- The order of many system messages edited at once, for administrators: a
-- grid form with one order box per message (db2DLinkTextBox and
-- db2DLinkForm per row), written back by db2DUpdate. ?from= and ?to= limit
-- the order range, ?q= keeps the keys that contain the text.
local sv = qvTome.SysVar()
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
-- ?lang=e or ?lang=n chooses the language for the rest of the session.
local choice = Request.QueryString("lang")
if choice == "e" or choice == "n" then
  Session.Value("SiteLanguage", choice)
else
  choice = (Session.Value("SiteLanguage") or ""):sub(1, 1)
end
if choice ~= "" then sv.FirstLanguage = choice end
local lang = sv.FirstLanguage
sv:Login(true)
if Request.Form("qvTomeLogin") == "true" and sv:hasLogin() then Response.Redirect(sv.ThisURLFull) end

local is_admin = sv:GetMajorGroupID() == "99"
local ap = qvTome.AspProc()
local function encode(value) return Server.HTMLEncode(value or "") end
-- Saves act on posted forms only: a link or an image cannot change data.
local posted = Request.ServerVariables("REQUEST_METHOD") == "POST"

-- A whole-number limit: nil when not given, false when not a number.
local function limit(name)
  local text = Request.QueryString(name)
  if text == "" then return nil end
  return math.tointeger(tonumber(text)) or false
end
local from, to = limit("from"), limit("to")
local filter = Request.QueryString("q")
%>
<body>
<div class="qvHeader">
  <span class="qvLanguages"><a href="msgorder.lp?lang=e"><%= sv:GetSystemMsg("SiteLanguageE") %></a> |
    <a href="msgorder.lp?lang=n"><%= sv:GetSystemMsg("SiteLanguageN") %></a> |
    <a href="default.lp?lang=<%= lang %>"><img src="<%= sv.vImageDir %>mark_book.gif"
      width="16" height="16" alt=""> <%= sv:GetSystemMsg("SiteHome") %></a></span>
  <h1><%= sv:GetSystemMsg("SiteMsgOrderTitle") %></h1>
</div>
<% if sv:hasLogin() then %>
<p class="qvUser"><%= sv:GetSystemMsg("SiteLoggedInAs") %> <%= encode(sv:GetUserName()) %> |
  <a href="login.lp?logout=1&amp;lang=<%= lang %>"><%= sv:GetSystemMsg("SiteLogout") %></a></p>
<% end

local function save()
  local ok, problem = pcall(ap.db2DUpdate, ap, "qvSystemMsg")
  if ok then
    Response.Write(sv:GetSystemMsg("SiteSaved"))
  else
    Response.Write(sv:GetSystemMsg("SiteSaveFailed") .. "<p>" .. encode(tostring(problem)) .. "</p>")
  end
end

local function filter_form() %>
<form method="get" action="msgorder.lp">
  <input type="hidden" name="lang" value="<%= lang %>">
  <%= sv:GetSystemMsg("SiteOrderFrom") %>
  <input type="text" name="from" size="6" value="<%= encode(Request.QueryString("from")) %>">
  <%= sv:GetSystemMsg("SiteOrderTo") %>
  <input type="text" name="to" size="6" value="<%= encode(Request.QueryString("to")) %>">
  <%= sv:GetSystemMsg("SiteKeyContains") %>
  <input type="text" name="q" size="20" value="<%= encode(filter) %>">
  <input type="submit" value="<%= sv:GetSystemMsg("SiteShow") %>">
</form>
<% end

-- The rows in the order range; the key filter applies while writing them.
local function open_rows()
  local where = {}
  if from then where[#where + 1] = string.format("dbOrder >= %d", from) end
  if to then where[#where + 1] = string.format("dbOrder <= %d", to) end
  local clause = #where > 0 and "WHERE " .. table.concat(where, " AND ") or ""
  ap:dbOpen("qvSystemMsg", "ID, dbName, dbOrder, Stamp", clause .. " ORDER BY dbOrder, ID")
end

local function grid()
  open_rows()
  local rs, wanted, shown = ap.RecordSet, filter:lower(), 0 %>
<form method="POST" action="<%= encode(sv.ThisURLFull) %>" name="qvMsgOrder">
<table class="qvList">
<tr><th><%= sv:GetSystemMsg("SiteMsgKey") %></th><th><%= sv:GetSystemMsg("dbOrder") %></th></tr>
<% while not rs.EOF do
    local name = rs("dbName") or ""
    if wanted == "" or name:lower():find(wanted, 1, true) then
      shown = shown + 1 %>
<tr><td class="qvKey"><a href="msgedit.lp?id=<%= rs("ID") %>&amp;lang=<%= lang %>"><%= encode(name) %></a></td>
  <td><% ap:db2DLinkTextBox("dbOrder", 6) ap:db2DLinkForm() %></td></tr>
<%  end
    rs:MoveNext()
  end %>
</table>
<% if shown == 0 then
    Response.Write(sv:GetSystemMsg("SiteNoMessages"))
  else %>
<p><input type="submit" name="qvSave" value="<%= sv:GetSystemMsg("ButtonSubmit") %>"></p>
<% end %>
</form>
<% ap:dbClose()
end

if not is_admin then
  Response.Write(sv:GetSystemMsg("SiteAdminOnly"))
  sv:Login()
else
  if posted and Request.Form("qvID_List") ~= "" then save() end
  filter_form()
  if from == false or to == false then
    Response.Write(sv:GetSystemMsg("SiteBadLimits"))
  else
    grid()
  end %>
<p><a href="msgedit.lp?lang=<%= lang %>"><%= sv:GetSystemMsg("SiteMsgEditTitle") %></a></p>
<% end %>

<div class="qvFooter"><%= sv:GetSystemMsg("msgPageFoot") %></div>
</body>
</html>
