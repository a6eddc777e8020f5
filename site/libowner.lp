<%
-- The holder of a library copy, for signed-in readers: the copy of the
-- catalogue page ?bid= with the call number ?callno= held by ?userid=, as
-- the "Contact the holder" link of a library page names it. Shows the
-- record's title, the call number, and the holder's name and e-mail
-- address. Only the holder of an existing copy is shown, so the page
-- cannot be used to look up the address of any user.
local frame = require("frame")
local sv = frame.Start()
local msg = frame.Msg
local lang = frame.lang
frame.TakeLogin()

local bid_text = Request.QueryString("bid")
local callno = Request.QueryString("callno")
local userid = Request.QueryString("userid")
frame.Header{title = msg("SiteLibOwnerTitle"),
             params = {{"bid", bid_text}, {"callno", callno}, {"userid", userid}}}

local function encode(value) return Server.HTMLEncode(value or "") end

-- The copy exists: a holding of page bid with this holder and call number.
local function HoldingExists(bid)
  local ap = qvTome.AspProc()
  local call = "dbCallNo=" .. qvTome.SqlText(callno)
  if callno == "" then call = "(" .. call .. " or dbCallNo=null)" end
  local rows = ap:dbGetTable("qvlibrary_", "ID", "where dbBID=" .. bid .. " and dbOwnerID=" ..
                             qvTome.SqlText(userid) .. " and " .. call)
  return qvTome.IsArray(rows)
end

local bid = math.tointeger(tonumber(bid_text))
if not sv:hasLogin() then
  Response.Write(msg("SiteLibOwnerLogin"))
  sv:Login()
elseif not bid or userid == "" or not HoldingExists(bid) then
  Response.Write(msg("SiteLibOwnerNotFound"))
else
  local ap = qvTome.AspProc()
  local record = ap:dbGetTable("qvlibrary", "dbTitle_" .. lang, "where ID=" .. bid)
  local title = qvTome.IsArray(record) and record(0, 0) or ""
  local user = ap:dbGetTable("qvAuthUser", "dbPositionTitle_" .. lang .. ",dbFullName_" .. lang ..
                             ",dbeMail", "where dbUserID=" .. qvTome.SqlText(userid))
  local name, mail = userid, ""
  if qvTome.IsArray(user) then
    local full = ((user(0, 0) or "") .. " " .. (user(1, 0) or "")):match("^%s*(.-)%s*$")
    if full ~= "" then name = full end
    mail = user(2, 0) or ""
  end %>
<div class="qvWide"><table class="qvData qvHolder">
<tr><th><%= msg("dbtitle") %></th>
  <td><a href="library.lp?id=<%= bid %>&amp;lang=<%= frame.choice %>"><%= encode(title) %></a></td></tr>
<tr><th><%= msg("dbCallNo") %></th><td><%= encode(callno) %></td></tr>
<tr><th><%= msg("dbOwnerID") %></th><td><%= encode(name) %></td></tr>
<tr><th><%= msg("dbeMail") %></th>
  <td><% if mail ~= "" then %><a href="<%= encode("mailto:" .. mail) %>"><%= encode(mail) %></a><% end %></td></tr>
</table></div>
<% end %>

<% frame.Footer() %>
